# Where `cmake --install` puts the game under its prefix: the places a Linux desktop looks in.
# The desktop entry, the icons and the metainfo carry the app's identifier as their name.
set(WRT_PACKAGE_NAME water-ring-toss)
set(WRT_INSTALL_BINDIR games)
set(WRT_INSTALL_CONTENTDIR share/${WRT_PACKAGE_NAME})
set(WRT_INSTALL_DOCDIR share/doc/${WRT_PACKAGE_NAME})
set(WRT_INSTALL_MANDIR share/man/man6)
# The installed binary finds its content through this path, taken from its own folder.
file(RELATIVE_PATH WRT_INSTALLED_CONTENT /${WRT_INSTALL_BINDIR} /${WRT_INSTALL_CONTENTDIR})

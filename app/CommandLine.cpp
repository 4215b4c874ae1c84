#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "engine/platform/Application.h"

namespace {

constexpr int kBadUsage = 2;

std::string VersionText() {
    return engine::Application::ProductName() + " " + engine::Application::Version() + " (" +
           engine::Application::EngineVersion() + ")";
}

void DescribeAutoplay(CLI::App& app, AppOptions& options) {
    CLI::Option* autoplay =
        app.add_flag("--autoplay", options.autoplay,
                     "Let the built-in player play the levels in order from the stored progress");
    app.add_option_function<std::string>(
           "--levels",
           [&options](const std::string& text) {
               options.autoplayOptions.levels = ParseLevelRange(text);
               if (!options.autoplayOptions.levels) {
                   throw CLI::ValidationError("--levels",
                                              "expected A-B with 1 <= A <= B, got " + text);
               }
           },
           "Autoplay only these levels, A-B (or one level A)")
        ->needs(autoplay);
    app.add_option("--max-seconds", options.autoplayOptions.maxSeconds,
                   "Autoplay: game seconds a level may take (default 180)")
        ->check(CLI::PositiveNumber)
        ->needs(autoplay);
    app.add_option("--report", options.autoplayOptions.report,
                   "Autoplay: also write the results to this JSON file")
        ->needs(autoplay);
}

void Describe(CLI::App& app, AppOptions& options) {
    app.add_flag("--headless", options.headless,
                 "Run without window or sound, on a simulated clock (1/60 s a frame)");
    app.add_flag("--verbose", options.verbose,
                 "Print every log message on the terminal, not only warnings and errors (the log "
                 "file keeps them all)");
    app.add_option("--seconds", options.seconds, "Stop after this many seconds of clock time")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--frames", options.frames, "Stop after this many frames")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--script", options.script, "Run the commands of this script file")
        ->check(CLI::ExistingFile);
    app.add_option("--data-dir", options.dataDir,
                   "Writable data folder (settings, log/, Screenshots/, CaptureScreen/)");
    app.add_option("--content", options.content, "Packaged content folder")
        ->check(CLI::ExistingDirectory);
    app.add_option("--seed", options.seed, "Seed of the random generator");
    app.add_flag("--debug-console", options.debugConsole,
                 "Start with the debug console on (the backquote key toggles it in any run)");
    app.add_option("--update-url", options.updateUrl,
                   "Resource server's content folder to update from, kept for later runs "
                   "(\"\" clears it)")
        ->type_name("URL");
    DescribeAutoplay(app, options);
    app.set_version_flag("--version", VersionText(), "Print the version and exit");
}

}  // namespace

std::optional<int> ParseCommandLine(int argc, const char* const* argv, AppOptions& options) {
    CLI::App app("Water Ring Toss: tilt the tank, fire the jets, land every ring on a column.",
                 "ringtoss");
    Describe(app, options);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        std::cout << VersionText() << '\n';
        return 0;
    } catch (const CLI::ParseError& error) {
        std::cerr << "ringtoss: " << error.what() << "\nRun with --help for the options.\n";
        return kBadUsage;
    }
    return std::nullopt;
}

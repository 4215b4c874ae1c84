#pragma once

#include <optional>
#include <string>

namespace engine {

// A shared library opened while the program runs instead of when it starts, for libraries only
// some runs use (the sound mixer, the HTTP client): a run that never needs one never maps it,
// nor the libraries it brings along. Once open it stays loaded until the program ends: sound and
// network libraries keep threads and exit handlers of their own that must not outlive their code.
// Open never fails its caller: a library that is missing, or lacks a function, is an empty result
// and a reason, which the caller reports.
class SharedLibrary {
public:
    // Opens `soname` (the file name the library is installed under, e.g. "libcurl.so.4"); empty,
    // with the reason in `error`, when it cannot be loaded.
    static std::optional<SharedLibrary> Open(const std::string& soname, std::string& error);

    // Points `function` at the library's function `name`, or at null when it has none of that
    // name; then the reason goes to `error`, unless an earlier call already left one there. Meant
    // for a table of functions filled in a row, checked once at the end by `error` being empty.
    template <typename Function>
    void Find(const char* name, Function*& function, std::string& error) const {
        function = reinterpret_cast<Function*>(Address(name, error));
    }

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* Address(const char* name, std::string& error) const;

    void* handle_;
};

// A library's functions as a table (a struct of function pointers), or why there is none.
template <typename Table>
struct LoadedFunctions {
    std::optional<Table> functions;
    std::string error;

    // The table; null, with the reason in `reason`, when it could not be loaded.
    const Table* Get(std::string& reason) const {
        if (!functions) {
            reason = error;
            return nullptr;
        }
        return &*functions;
    }
};

// Opens `soname` and fills a Table with `findAll`, which calls SharedLibrary::Find for each of
// its functions.
template <typename Table, typename FindAll>
LoadedFunctions<Table> LoadFunctions(const std::string& soname, FindAll findAll) {
    LoadedFunctions<Table> loaded;
    const std::optional<SharedLibrary> library = SharedLibrary::Open(soname, loaded.error);
    if (!library) {
        return loaded;
    }
    Table table{};
    findAll(*library, table, loaded.error);
    if (loaded.error.empty()) {
        loaded.functions = table;
    }
    return loaded;
}

}  // namespace engine

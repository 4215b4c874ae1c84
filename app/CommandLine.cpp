#include "app/CommandLine.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <iostream>

#include "app/NumberText.h"
#include "app/RunLimits.h"
#include "engine/platform/Application.h"

namespace {

constexpr int kBadUsage = 2;
constexpr NumberRule kSeedRule{"a whole number", 0, 4294967295.0, true};

// A number option under our own rule: CLI11's number checks let NaN and infinity through and
// print their bounds with all 300 digits.
CLI::Option* AddNumber(CLI::App& app, const std::string& name, const NumberRule& rule,
                       std::function<void(double)> store, const std::string& help) {
    return app.add_option_function<std::string>(
        name,
        [name, rule, store = std::move(store)](const std::string& text) {
            if (std::string problem = CheckNumber(text, rule); !problem.empty()) {
                throw CLI::ValidationError(name, problem);
            }
            store(*ParseFiniteNumber(text, rule));
        },
        help);
}

std::string CheckFolderName(const std::string& text) {
    return text.empty() ? "expected a folder, got an empty name" : "";
}

std::string VersionText() {
    return engine::Application::ProductName() + " " + engine::Application::Version() + " (" +
           engine::Application::EngineVersion() + ")";
}

void DescribeAutoplay(CLI::App& app, AppOptions& options) {
    CLI::Option* autoplay =
        app.add_flag("--autoplay", options.autoplay,
                     "Let the built-in player play the levels in order from the stored progress")
            // The player gives every input itself: a script would have nothing left to do.
            ->excludes("--script");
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
    AddNumber(
        app, "--max-seconds", kSecondsRule,
        [&options](double seconds) { options.autoplayOptions.maxSeconds = seconds; },
        "Autoplay: game seconds a level may take (default 180)")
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
    AddNumber(
        app, "--seconds", kSecondsRule, [&options](double seconds) { options.seconds = seconds; },
        "Stop after this many seconds of clock time");
    AddNumber(
        app, "--frames", kFrameCountRule,
        [&options](double frames) { options.frames = static_cast<std::int64_t>(frames); },
        "Stop after this many frames");
    app.add_option("--script", options.script, "Run the commands of this script file")
        ->check(CLI::ExistingFile);
    app.add_option("--data-dir", options.dataDir,
                   "Writable data folder (settings, log/, Screenshots/, CaptureScreen/)")
        ->check(CheckFolderName);
    app.add_option("--content", options.content, "Packaged content folder")
        ->check(CLI::ExistingDirectory);
    AddNumber(
        app, "--seed", kSeedRule,
        [&options](double seed) { options.seed = static_cast<std::uint64_t>(seed); },
        "Seed of the random generator");
    app.add_flag("--debug-console", options.debugConsole,
                 "Start with the debug console on (the backquote key toggles it in any run)");
    app.add_option("--update-url", options.updateUrl,
                   "Resource server's content folder to update from, kept for later runs "
                   "(\"\" clears it)")
        ->type_name("URL");
    DescribeAutoplay(app, options);
    CLI::Option* record =
        app.add_option("--record", options.record,
                       "Record the session (seed, starting settings, every input) into this file")
            ->check(CheckFolderName);
    app.add_option("--replay", options.replay,
                   "Play a recorded session back; a --script alongside may wait, dump and quit")
        ->check(CLI::ExistingFile)
        ->excludes(record)
        ->excludes("--autoplay");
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

#include "engine/render/Shader.h"

#include <algorithm>
#include <sstream>

#include "engine/core/Debug.h"
#include "engine/render/detail/PlayfieldEpoch.h"

namespace engine {
namespace {

constexpr const char* kDefaultVersionLine = "#version 330 core\n";

}  // namespace

Shader::Shader(std::string name, std::string source)
    : Asset(std::move(name)), source_(std::move(source)) {
    if (source_.find("VERTEX") == std::string::npos ||
        source_.find("FRAGMENT") == std::string::npos) {
        MarkFailed("it needs both an #ifdef VERTEX and an #ifdef FRAGMENT section");
    }
    ReadPragmas();
}

void Shader::ReadPragmas() {
    std::istringstream lines(source_);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string hash;
        std::string pragma;
        if (!(words >> hash >> pragma) || hash != "#pragma") {
            continue;
        }
        if (pragma == "sphere_impostor") {
            drawsSphereImpostors_ = true;
        } else if (pragma == "per_instance") {
            for (std::string name; words >> name;) {
                perInstance_.push_back(name);
            }
        }
    }
    // Names add up over all per_instance lines, repeated ones included: lines with 3 and 2 names
    // make 5, over the limit of 4.
    if (perInstance_.size() > kMaxPerInstanceProperties) {
        MarkFailed("it takes " + std::to_string(perInstance_.size()) +
                   " values per instance; at most " + std::to_string(kMaxPerInstanceProperties) +
                   " are possible");
    }
}

void Shader::MarkFailed(const std::string& reason) {
    if (failed_) {
        return;
    }
    failed_ = true;
    PlayfieldEpoch::Advance();
    Debug::LogError("Shader \"" + Name() + "\" is not supported: " + reason);
}

std::string Shader::StageSource(const char* stageDefine) const {
    // A #version line must come first, so the stage define goes after the author's one.
    std::string versionLine = kDefaultVersionLine;
    std::string body = source_;
    int firstBodyLine = 1;
    const std::size_t start = body.find_first_not_of(" \t\r\n");
    if (start != std::string::npos && body.compare(start, 8, "#version") == 0) {
        const std::size_t end = body.find('\n', start);
        versionLine =
            body.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
        if (versionLine.back() != '\n') {
            versionLine += '\n';
        }
        // The lines above #version plus that line itself: with one blank line before it, the body
        // starts at 1 + 1 + 1 = 3.
        firstBodyLine += static_cast<int>(std::count(body.begin(), body.begin() + start, '\n')) + 1;
        // A text that ends with its version line leaves no body.
        body = end == std::string::npos ? std::string() : body.substr(end + 1);
    }
    // Compiler messages then name the lines of the author's text.
    return versionLine + "#define " + stageDefine + " 1\n#line " + std::to_string(firstBodyLine) +
           "\n" + body;
}

}  // namespace engine

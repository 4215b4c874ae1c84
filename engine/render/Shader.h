#pragma once

#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/render/GpuResource.h"

namespace engine {

// A GLSL program written as one text with `#ifdef VERTEX` and `#ifdef FRAGMENT` sections. The
// renderer compiles it at its first use; one that does not compile is reported once and from then
// on reads as unsupported, and whatever uses it is skipped.
class Shader : public Asset {
public:
    Shader(std::string name, std::string source);

    const std::string& Source() const { return source_; }

    // The text the compiler sees for each stage: the version line, the stage's define, the source.
    std::string VertexSource() const { return StageSource("VERTEX"); }
    std::string FragmentSource() const { return StageSource("FRAGMENT"); }

    // False once compiling failed, or when the text lacks one of the two stages.
    bool IsSupported() const { return !failed_; }
    // Called by the renderer with the compiler's message; logs it the first time only.
    void MarkFailed(const std::string& reason);

    GpuCache& Gpu() const { return gpu_; }

private:
    std::string StageSource(const char* stageDefine) const;

    std::string source_;
    bool failed_ = false;
    mutable GpuCache gpu_;
};

}  // namespace engine

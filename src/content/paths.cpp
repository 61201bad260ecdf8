#include "content/paths.h"

namespace sw::paths {
namespace {
std::filesystem::path& root() {
#ifdef STUNTWAY_SOURCE_DIR
    static std::filesystem::path r = std::filesystem::path(STUNTWAY_SOURCE_DIR) / "data";
#else
    static std::filesystem::path r = "data";
#endif
    return r;
}
}  // namespace

const std::filesystem::path& dataRoot() { return root(); }
void setDataRoot(std::filesystem::path p) { root() = std::move(p); }

}  // namespace sw::paths

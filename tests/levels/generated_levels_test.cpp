// The shipped level files are tools/make_levels.py's output: a course edited by hand would be
// lost the next time the levels are generated, so the files must match what the tool writes.
// The tool also refuses a set where a racing line leaves the road, a fall is not caught, two
// levels drive the same course or a track behaviour goes unused.
#include <gtest/gtest.h>

#include "generator_check.h"

namespace sw {
namespace {

TEST(GeneratedLevels, TheShippedFilesAreWhatTheGeneratorWrites) {
    test::expectGeneratorOutput("make_levels.py", "data/levels");
}

}  // namespace
}  // namespace sw

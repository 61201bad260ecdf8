// The command line: every option, and the mistakes that stop the game with a message.
#include "app/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sw::test {
namespace {

// Builds an argv with the program name in slot 0. The pointers aim into `args`, so the vector must
// not change once they are taken, and argv has no closing null: only the count marks its end.
Options parse(std::vector<std::string> args) {
    args.insert(args.begin(), "stuntway");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return parseOptions(static_cast<int>(argv.size()), argv.data());
}

// Sets an environment variable for one test and puts the old value back.
class EnvGuard {
  public:
    EnvGuard(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv or unsetenv runs, since either may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~EnvGuard() {
        // An empty optional means the variable did not exist, so it is removed again; one that
        // existed with an empty value gets that empty value back.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

  private:
    // Kept as a pointer, not a copy: the name must outlive the guard, as the literals used here
    // do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Options, EveryOptionIsRead) {
    // The seed is 2^64 - 1, the largest unsigned 64-bit value, so a detour through a signed type
    // or a double would show.
    Options o = parse({"--headless", "--demo", "--timeline", "--script", "a.script", "--data",
                       "/tmp/d", "--seed", "18446744073709551615"});
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.demo);
    EXPECT_TRUE(o.timeline);
    ASSERT_TRUE(o.script);
    EXPECT_EQ(*o.script, "a.script");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_TRUE(o.dataDirGiven);
    EXPECT_EQ(o.seed, 18446744073709551615ull);
    EXPECT_FALSE(o.help);
    EXPECT_FALSE(o.version);
}

TEST(Options, DefaultsWithNoArguments) {
    Options o = parse({});
    EXPECT_FALSE(o.headless);
    EXPECT_FALSE(o.script);
    EXPECT_FALSE(o.dataDirGiven);
    EXPECT_EQ(o.seed, 1u);
    EXPECT_TRUE(parse({"-h"}).help);
    EXPECT_TRUE(parse({"--help"}).help);
    EXPECT_TRUE(parse({"--version"}).version);
}

struct BadLine {
    std::vector<std::string> args;
    const char* message;
};
class BadOptionsTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadOptionsTest, IsRefusedWithAMessage) {
    try {
        parse(GetParam().args);
        FAIL() << "accepted";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), GetParam().message);
    }
}

// The last seed is above 2^64 - 1 and must be refused, not wrapped or clamped; -1 must not turn
// into a huge unsigned number.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadOptionsTest,
    ::testing::Values(BadLine{{"--fast"}, "unknown option \"--fast\""},
                      BadLine{{"--script"}, "--script needs a file"},
                      BadLine{{"--data"}, "--data needs a folder"},
                      BadLine{{"--seed"}, "--seed needs a number"},
                      BadLine{{"--seed", "12x"}, "--seed needs a whole number, not \"12x\""},
                      BadLine{{"--seed", "-1"}, "--seed needs a whole number, not \"-1\""},
                      BadLine{{"--seed", "99999999999999999999"},
                              "--seed needs a whole number, not \"99999999999999999999\""}));

TEST(Options, DataFolderFollowsXdgThenHome) {
    {
        EnvGuard xdg("XDG_DATA_HOME", "/xdg");
        EXPECT_EQ(defaultDataDir(), std::filesystem::path("/xdg/stuntway"));
        EXPECT_EQ(parse({}).dataDir, std::filesystem::path("/xdg/stuntway"));
    }
    {
        // An empty XDG_DATA_HOME counts as unset, so the path is built from HOME. The guard of the
        // first block has already put its variable back here.
        EnvGuard xdg("XDG_DATA_HOME", "");
        EnvGuard home("HOME", "/home/player");
        EXPECT_EQ(defaultDataDir(), std::filesystem::path("/home/player/.local/share/stuntway"));
    }
}

}  // namespace
}  // namespace sw::test

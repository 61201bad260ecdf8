// A level's name without the rest of its file: the level-select tiles need only that, and a
// full read (materials, objects, behaviours, the racing line) of every level costs far more.
// The reader walks the JSON events and stops at the top-level "name", which the shipped files
// give first.
#include <optional>
#include <string>

#include "content/json_reader.h"
#include "content/level_loader.h"

namespace sw {
namespace {

using data::Json;

class NameSeeker : public nlohmann::json_sax<Json> {
  public:
    // The top-level name once found (maybe empty, which the caller refuses); the walk stops
    // there, or at the first thing that rules a name out, saying why.
    std::optional<std::string> name;
    std::string why = "no top-level \"name\"";

    bool null() override { return value("null"); }
    bool boolean(bool) override { return value("a flag"); }
    bool number_integer(number_integer_t) override { return value("a number"); }
    bool number_unsigned(number_unsigned_t) override { return value("a number"); }
    bool number_float(number_float_t, const string_t&) override { return value("a number"); }
    bool binary(binary_t&) override { return value("binary"); }
    bool string(string_t& s) override {
        if (depth_ == 1 && nameNext_) {
            name = s;
            return false;
        }
        return value("");
    }
    bool start_object(std::size_t) override {
        if (depth_ == 1 && nameNext_) return refuse("expected a text, found an object");
        return deeper();
    }
    bool end_object() override {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override {
        if (depth_ == 0) return refuse("not an object");
        if (depth_ == 1 && nameNext_) return refuse("expected a text, found an array");
        return deeper();
    }
    bool end_array() override {
        --depth_;
        return true;
    }
    bool key(string_t& k) override {
        nameNext_ = depth_ == 1 && k == "name";
        return true;
    }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& e) override {
        return refuse(e.what());
    }

  private:
    // The same nesting limit as the full read, so that no file reads here and not there.
    bool deeper() {
        if (++depth_ > data::kMaxDepth) return refuse("nested too deep");
        return true;
    }
    bool value(const char* found) {
        if (depth_ == 0) return refuse("not an object");
        if (depth_ == 1 && nameNext_) return refuse(std::string("expected a text, found ") + found);
        return true;
    }
    bool refuse(std::string reason) {
        why = std::move(reason);
        return false;
    }

    int depth_ = 0;
    bool nameNext_ = false;
};

}  // namespace

std::string readLevelName(const std::filesystem::path& file) {
    const data::JsonReader reader(file.filename().string());
    const std::string text = reader.readFile(file);
    NameSeeker seeker;
    Json::sax_parse(text, &seeker);
    if (!seeker.name) reader.fail("name", seeker.why);
    if (seeker.name->empty()) reader.fail("name", "empty name");
    return *seeker.name;
}

}  // namespace sw

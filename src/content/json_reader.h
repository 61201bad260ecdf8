// The one way the game reads its JSON data files (levels, the level index, cars, settings): a
// regular file under a size cap, parsed with a nesting limit, then typed getters that check the
// type, range and presence of each value. Every error reads "file: JSON path: reason", e.g.
//   cars.json: cars[3].mass: expected a number, found "heavy"
#pragma once

#include <cstddef>
#include <filesystem>
#include <glm/glm.hpp>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sw::data {

using Json = nlohmann::json;

// Larger than any data file the game ships by far; a file past it is a mistake or an attack.
inline constexpr std::size_t kMaxFileBytes = std::size_t{16} << 20;
// Arrays and objects inside each other. The shipped files use about ten; the limit keeps a
// hostile file from exhausting the stack of whatever walks the document.
inline constexpr int kMaxDepth = 64;
// Every number a data file gives (metres, seconds, newtons, kilograms) lies well inside this.
inline constexpr double kMaxMagnitude = 1e6;

struct DataError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "objects" + "name" -> "objects.name"; "" + "name" -> "name"; "objects" + 3 -> "objects[3]".
std::string at(const std::string& path, std::string_view key);
std::string at(const std::string& path, std::size_t index);
// A value as a message shows what was found: "tall" in quotes, 2.5, true, an array, ...
std::string shown(const Json& j);

class JsonReader {
  public:
    // `name` is how messages show the file.
    explicit JsonReader(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

    [[noreturn]] void fail(const std::string& path, const std::string& why) const;

    // The file's bytes. Anything but a regular file (a FIFO, a device, a folder) is refused
    // without being read, so it can never block the load; so is a file over kMaxFileBytes.
    std::string readFile(const std::filesystem::path& file) const;
    // Syntax errors, and nesting past kMaxDepth (caught while parsing, before the document is
    // built), name the file; the latter also the JSON path where it went too deep.
    Json parse(std::string_view text) const;
    Json parseFile(const std::filesystem::path& file) const { return parse(readFile(file)); }

    // An object whose keys are all in `allowed` ("comment" is always allowed).
    void keys(const Json& j, const std::string& path,
              std::initializer_list<const char*> allowed) const;
    // A member of an object: `need` fails on a missing one (and on `j` not being an object).
    static const Json* opt(const Json& j, const char* key);
    const Json& need(const Json& j, const std::string& path, const char* key) const;
    const Json& object(const Json& j, const std::string& path) const;
    const Json& array(const Json& j, const std::string& path) const;

    std::string text(const Json& j, const std::string& path) const;
    bool flag(const Json& j, const std::string& path) const;
    // A finite number within +-kMaxMagnitude, as a float.
    float number(const Json& j, const std::string& path) const;
    float positive(const Json& j, const std::string& path) const;
    float within(const Json& j, const std::string& path, float lo, float hi) const;
    int integer(const Json& j, const std::string& path) const;
    glm::vec3 vec3(const Json& j, const std::string& path) const;

  private:
    std::string name_;
};

}  // namespace sw::data

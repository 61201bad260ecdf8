/*
 * Reads a data file into memory, parses it as JSON and hands out checked values, reporting bad
 * data as a DataError that names the file and the JSON path. Callers go from readFile to parse,
 * then walk the tree with need, opt and keys and convert the leaves with number, text, vec3 and
 * the like. A Json node does not know its own place, so the caller builds the path with at() on
 * the way down. A failed check throws through fail(), and the code after it relies on that.
 */
#include "content/json_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

namespace sw::data {

// An empty path is the document's root and gets no dot: at("", "cars") is "cars", at("cars", 3) is
// "cars[3]", and adding "mass" gives "cars[3].mass".
std::string at(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}
std::string at(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

std::string shown(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return j.get<bool>() ? "true" : "false";
        case Json::value_t::string:
            return "\"" + j.get<std::string>() + "\"";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return j.dump();
    }
}

void JsonReader::fail(const std::string& path, const std::string& why) const {
    throw DataError(name_ + ": " + (path.empty() ? "" : path + ": ") + why);
}

namespace {
std::string range(double lo, double hi) {
    char out[64];
    std::snprintf(out, sizeof out, "%.10g to %.10g", lo, hi);
    return out;
}

// Closes the descriptor on every way out.
struct Fd {
    // Negative when open failed, and then there is nothing to close. A copy would close the same
    // descriptor twice, so keep it a plain local.
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

std::string JsonReader::readFile(const std::filesystem::path& file) const {
    // Non-blocking, so that opening a FIFO without a writer returns at once; fstat then tells
    // what was opened before a byte is read.
    Fd f{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (f.fd < 0) fail("", "cannot read the file");
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) fail("", "cannot read the file");
    // A directory opens read-only without an error too, so it is turned away here together with
    // FIFOs and devices.
    if (!S_ISREG(st.st_mode)) fail("", "not a regular file");
    const std::string tooLarge =
        "larger than the " + std::to_string(kMaxFileBytes >> 20) + " MB a data file may have";
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxFileBytes) fail("", tooLarge);
    // The size is checked again while reading: the file may have grown since.
    std::string out;
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(f.fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) fail("", "cannot read the file");
        if (n == 0) return out;
        // Tested before the append, so out never grows past the limit.
        if (out.size() + static_cast<std::size_t>(n) > kMaxFileBytes) fail("", tooLarge);
        out.append(buf, static_cast<std::size_t>(n));
    }
}

Json JsonReader::parse(std::string_view text) const {
    // Where the parser is: one frame per open array or object, with the place of the element
    // being read in it, so that an error can name its JSON path.
    struct Frame {
        bool array;
        std::size_t count = 0;  // elements started so far (arrays)
        std::string key;        // the member being read (objects)
    };
    std::vector<Frame> open;
    // An element the parser has counted sits at count - 1; one it was still reading when it failed
    // is not counted yet and sits at count.
    auto placeIn = [](const Frame& f, const std::string& path, bool started) {
        if (!f.array) return at(path, f.key);
        return at(path, started ? f.count - 1 : f.count);
    };
    // The path of the element being read; `started` when the parser has already counted it.
    auto pathOf = [&](bool started) {
        std::string path;
        // Only the innermost frame can be at an uncounted element, since an outer one holds a
        // container whose start was counted. For {"cars":[{},{"mass":1e999}]} the frames are key
        // cars, count 2 and key mass, which gives cars[1].mass.
        for (std::size_t i = 0; i < open.size(); ++i)
            path = placeIn(open[i], path, started || i + 1 < open.size());
        return path;
    };
    using Event = Json::parse_event_t;
    Json::parser_callback_t track = [&](int, Event event, Json& parsed) {
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                // Counted before the depth test, so that pathOf(true) names the container now
                // being opened, which gets its own frame only after the test.
                if (!open.empty() && open.back().array) ++open.back().count;
                if (open.size() >= static_cast<std::size_t>(kMaxDepth))
                    fail(pathOf(true),
                         "nested deeper than " + std::to_string(kMaxDepth) + " levels");
                open.push_back({event == Event::array_start, 0, {}});
                break;
            case Event::key:
                open.back().key = parsed.get<std::string>();
                break;
            case Event::value:
                if (!open.empty() && open.back().array) ++open.back().count;
                break;
            case Event::object_end:
            case Event::array_end:
                open.pop_back();
                break;
        }
        // False would drop the element from the parsed tree.
        return true;
    };
    try {
        return Json::parse(text.begin(), text.end(), track);
    } catch (const Json::out_of_range&) {
        // A number past the range of a double: the element it was about to be.
        fail(pathOf(false), "number out of range");
    } catch (const Json::exception& e) {
        std::string what = e.what();
        // "[json.exception.parse_error.101] parse error at line 3, ..." -> "parse error at ..."
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        fail("", "not valid JSON: " + what);
    }
}

void JsonReader::keys(const Json& j, const std::string& path,
                      std::initializer_list<const char*> allowed) const {
    object(j, path);
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() == "comment") continue;
        bool known = false;
        for (const char* a : allowed) known = known || it.key() == a;
        // Refusing unknown keys makes a misspelt optional key an error instead of a silent
        // default.
        if (!known) fail(at(path, it.key()), "unknown key");
    }
}

// Null means that the key is absent or j is no object. A key written with the value null still
// gives a pointer, which the typed readers then refuse. The pointer leads into j.
const Json* JsonReader::opt(const Json& j, const char* key) {
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}

const Json& JsonReader::need(const Json& j, const std::string& path, const char* key) const {
    // Without this, opt would answer null for a non-object and the error would say "missing"
    // instead of naming the wrong type.
    object(j, path);
    const Json* v = opt(j, key);
    if (!v) fail(at(path, key), "missing");
    return *v;
}

const Json& JsonReader::object(const Json& j, const std::string& path) const {
    if (!j.is_object()) fail(path, "expected an object, found " + shown(j));
    return j;
}

const Json& JsonReader::array(const Json& j, const std::string& path) const {
    if (!j.is_array()) fail(path, "expected an array, found " + shown(j));
    return j;
}

std::string JsonReader::text(const Json& j, const std::string& path) const {
    if (!j.is_string()) fail(path, "expected a text, found " + shown(j));
    return j.get<std::string>();
}

bool JsonReader::flag(const Json& j, const std::string& path) const {
    if (!j.is_boolean()) fail(path, "expected true or false, found " + shown(j));
    return j.get<bool>();
}

float JsonReader::number(const Json& j, const std::string& path) const {
    if (!j.is_number()) fail(path, "expected a number, found " + shown(j));
    double v = j.get<double>();
    // Compared as a double, before the cast, because a value beyond a float's range has no defined
    // conversion.
    if (!std::isfinite(v) || std::abs(v) > kMaxMagnitude)
        fail(path, "expected a number from " + range(-kMaxMagnitude, kMaxMagnitude) + ", found " +
                       shown(j));
    return static_cast<float>(v);
}

float JsonReader::positive(const Json& j, const std::string& path) const {
    float v = number(j, path);
    // Tested after narrowing, so 1e-50, which becomes 0 as a float, is refused as well.
    if (!(v > 0)) fail(path, "expected a positive number, found " + shown(j));
    return v;
}

float JsonReader::within(const Json& j, const std::string& path, float lo, float hi) const {
    if (!j.is_number()) fail(path, "expected a number, found " + shown(j));
    double v = j.get<double>();
    // The bounds are inclusive and applied to the double, not to the rounded float: with hi = 1,
    // 1.00000001 is refused although it would round to 1. The negated form also refuses NaN.
    if (!(v >= lo && v <= hi))
        fail(path, "expected a number from " + range(lo, hi) + ", found " + shown(j));
    return static_cast<float>(v);
}

int JsonReader::integer(const Json& j, const std::string& path) const {
    if (!j.is_number_integer()) fail(path, "expected an integer, found " + shown(j));
    // The parser stores non-negative integers as unsigned; reading them as signed first would turn
    // 18446744073709551615 into -1 and let it pass. 4.0 does not get this far, being a
    // floating-point number to the parser.
    if (j.is_number_unsigned() ? j.get<unsigned long long>() > INT_MAX
                               : (j.get<long long>() > INT_MAX || j.get<long long>() < INT_MIN))
        fail(path, "integer out of range");
    return static_cast<int>(j.get<long long>());
}

glm::vec3 JsonReader::vec3(const Json& j, const std::string& path) const {
    // The array test comes first because an object with three members also has size 3. A
    // component's error carries its index, as in color[1].
    if (!j.is_array() || j.size() != 3) fail(path, "expected [x, y, z], found " + shown(j));
    return {number(j[0], at(path, 0)), number(j[1], at(path, 1)), number(j[2], at(path, 2))};
}

}  // namespace sw::data

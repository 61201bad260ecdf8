/*
 * Runs session scripts against a Session, line by line. runScript wraps a line in a Ctx, and
 * execute looks its first word up in kCommands and calls the function found there. `expect`, `wait
 * until` and evaluateCondition share the conditions in kConditions, which report what they found
 * for the failure message. Both kinds reach game members through a path that parsePath takes apart
 * and resolve joins to a live instance. A command returns -1 to go on or an exit code to stop;
 * mistakes in a script are thrown, and runScript turns them into exit code 2.
 */
#include "app/runner.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "platform/device.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/reflect.h"
#include "platform/timeline.h"
#include "platform/ui.h"

namespace sw {
namespace {

// A member path, `Class.member`, `Class.list[2]` or `Class.object.x`, and the instance it reads.
struct Target {
    const ClassInfo* cls = nullptr;
    const MemberInfo* member = nullptr;
    // Stays null for a static member, which is read without an instance.
    Component* instance = nullptr;
    // -1 when the path has no [n].
    int index = -1;
    // 'x', 'y' or 'z' to read one coordinate of an object's position, 0 for the value itself.
    char axis = 0;
    // The path as written: the key resolve searches by, and the name shown in errors.
    std::string path;
};

// Member paths a line names, resolved once for as long as the line runs: a `wait until`
// evaluates its condition every frame.
struct Paths {
    // Kept without an instance, since that may change from frame to frame.
    std::vector<Target> known;
};

// Holds references, so the script, line and session must outlive it. Copies are cheap, and execute
// and condition make one to put their own usage text in. `line` need not belong to `script`:
// waitUntil passes a trimmed copy, and evaluateCondition a script with nothing but a file name.
struct Ctx {
    const Script& script;
    const ScriptLine& line;
    Session& session;
    std::string_view usage = {};  // of the command or condition being run
    // Null outside a `wait until`; resolve then parses the path on each call.
    Paths* paths = nullptr;

    // Being noreturn, it lets a function end in a call to error() without a return value, as
    // unitNamed does.
    [[noreturn]] void error(const std::string& why) const {
        throw ScriptError(script.file, line.number, why);
    }
    // A line not written as its usage says: the reason and the usage.
    [[noreturn]] void misuse(const std::string& why) const {
        error(usage.empty() ? why : why + " (usage: " + usageText(usage) + ")");
    }
    // A separate exception type, so that waitUntil can take an absent instance as "not yet" while
    // other errors still end the wait.
    [[noreturn]] void absent(const std::string& cls) const {
        throw NotInScene(script.file, line.number, "no " + cls + " in the running scene");
    }
    // `what` names the missing word in the message. After a successful call, line.words[i] can be
    // used directly, as waitCmd and unitFloat do.
    const std::string& word(std::size_t i, const char* what) const {
        if (i >= line.words.size()) misuse(std::string("missing ") + what);
        return line.words[i];
    }
    // `quoted` may be shorter than `words`; a word without an entry counts as unquoted.
    bool quoted(std::size_t i) const { return i < line.quoted.size() && line.quoted[i]; }
    // Some commands call this and drop the result, just to refuse a line that comes before
    // `launch`.
    Engine& engine() const {
        if (!session.launched()) error("the game is not running: `launch` first");
        return session.engine();
    }
};

// The whole text must be a number, so "3x" fails. The finite check also turns away "inf", "nan"
// and values too large for a double, such as 1e999.
std::optional<double> number(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (end != s.c_str() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Takes an optional minus sign and digits, nothing else: "+3", "3.0" and a number outside int's
// range all give no value.
std::optional<int> integer(const std::string& s) {
    int v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

// ------------------------------------------------------------------ member paths

Target parsePath(const Ctx& c, const std::string& path) {
    // For `A.list[2].x`, cls is "A" and rest is "list[2].x". The cut at "[" gives the name "list"
    // and the tail "[2].x"; the index takes 2, which leaves ".x" for the axis.
    Target t;
    t.path = path;
    std::size_t dot = path.find('.');
    if (dot == std::string::npos) c.error("expected Class.member, found \"" + path + "\"");
    std::string cls = path.substr(0, dot);
    std::string rest = path.substr(dot + 1);
    std::string name = rest;
    std::size_t cut = rest.find_first_of(".[");
    if (cut != std::string::npos) {
        name = rest.substr(0, cut);
        std::string tail = rest.substr(cut);
        if (tail[0] == '[') {
            std::size_t close = tail.find(']');
            // A missing "]" and an empty "[]" both end up without a number and are reported as a
            // bad index.
            auto i = close == std::string::npos ? std::nullopt : integer(tail.substr(1, close - 1));
            if (!i || *i < 0) c.error("bad array index in \"" + path + "\"");
            t.index = *i;
            tail = tail.substr(close + 1);
        }
        if (!tail.empty()) {
            // After the member and its optional index just one axis may follow, so a deeper path
            // such as `A.b.c` is refused here.
            if (tail.size() != 2 || tail[0] != '.' ||
                (tail[1] != 'x' && tail[1] != 'y' && tail[1] != 'z'))
                c.error("unknown member suffix \"" + tail + "\" in \"" + path + "\"");
            t.axis = tail[1];
        }
    }
    // Names are looked up after the spelling checks. Neither lookup needs a running game, so a
    // misspelt class or member is reported even before `launch`.
    t.cls = Registry::get().find(cls);
    if (!t.cls) c.error("no class named \"" + cls + "\"");
    t.member = t.cls->find(name);
    if (!t.member) c.error("class " + cls + " has no member \"" + name + "\"");
    return t;
}

// The path with the class's live instance, looked up anew: the registry keeps the instances it
// knows, so this is cheap on every frame of a wait, and sees a replaced instance at once.
Target resolve(const Ctx& c, const std::string& path, bool needInstance = true) {
    Target* known = nullptr;
    if (c.paths)
        for (Target& t : c.paths->known)
            if (t.path == path) known = &t;
    // A copy, not a reference: the push_back below may move the stored targets, and the instance
    // set further down must not end up in the cache.
    Target t = known ? *known : parsePath(c, path);
    if (c.paths && !known) c.paths->known.push_back(t);
    // Static members skip this block, so they can be read and set without a running game.
    if (t.member->kind != MemberKind::Static && needInstance) {
        c.engine();
        t.instance = Registry::get().liveInstance(*t.cls);
        if (!t.instance) c.absent(t.cls->name);
    }
    return t;
}

// Applies the index first and the axis second, so `A.list[2].x` picks an object and then its
// coordinate. A non-static member with no getter reads as an empty Value, which the later type
// checks report as the wrong kind.
Value read(const Ctx& c, const Target& t) {
    Value v = t.member->kind == MemberKind::Static ? t.member->getStatic()
              : t.member->get                      ? t.member->get(*t.instance)
                                                   : Value{};
    if (t.index >= 0) {
        if (auto* list = std::get_if<std::vector<Obj>>(&v)) {
            if (static_cast<std::size_t>(t.index) >= list->size())
                c.error(t.path + ": index out of range (size " + std::to_string(list->size()) +
                        ")");
            Obj item = (*list)[static_cast<std::size_t>(t.index)];  // `list` lives inside `v`
            v = item;
        } else {
            c.error(t.path + " is not an array");
        }
    }
    if (t.axis) {
        auto* o = std::get_if<Obj>(&v);
        GameObject* g = o ? o->get() : nullptr;
        if (!g) c.error(t.path + ": not an existing object");
        // The position relative to the object's parent, not its place in the world.
        glm::vec3 p = g->transform.localPosition();
        v = t.axis == 'x' ? p.x : t.axis == 'y' ? p.y : p.z;
    }
    return v;
}

// May return null when the field refers to no existing object. shown() counts that as inactive,
// while componentAt makes it an error.
GameObject* objectAt(const Ctx& c, const Target& t) {
    Value v = read(c, t);
    auto* o = std::get_if<Obj>(&v);
    if (!o) c.error(t.path + " is not a scene object field");
    return o->get();
}

// The result is never null: a missing object and a missing component each throw with their own
// message. `what` is the word for T in that message.
template <class T>
T* componentAt(const Ctx& c, const Target& t, const char* what) {
    GameObject* g = objectAt(c, t);
    if (!g) c.error(t.path + ": the object is missing");
    T* comp = g->get<T>();
    if (!comp) c.error(t.path + ": object \"" + g->name + "\" has no " + what);
    return comp;
}

// ------------------------------------------------------------------ comparisons

bool isOp(const std::string& s) {
    return s == "==" || s == "!=" || s == "<" || s == "<=" || s == ">" || s == ">=";
}

// Expects an operator that passed opAt, since anything unknown falls through to >=. Texts are
// ordered character by character, and false sorts before true.
template <class T>
bool compare(const T& a, const std::string& op, const T& b) {
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    return a >= b;
}

// Compares a found value with the literal at word i (number, true/false or "text").
bool compareValue(const Ctx& c, const Value& found, const std::string& op, std::size_t i) {
    const std::string& lit = c.word(i, "a value to compare with");
    // The quotes choose the type: "5" is compared as text, 5 as a number.
    if (c.quoted(i)) {
        auto* s = std::get_if<std::string>(&found);
        // A value that is not a text differs from any text, so != holds and the other operators
        // fail, without an error.
        if (!s) return op == "!=";
        return compare(*s, op, lit);
    }
    if (lit == "true" || lit == "false") {
        auto* b = std::get_if<bool>(&found);
        if (!b) c.error("cannot compare " + valueText(found) + " with a flag");
        return compare(*b, op, lit == "true");
    }
    auto n = number(lit);
    if (!n) c.error("\"" + lit + "\" is not a number, a flag or a \"text\"");
    double f;
    double want = *n;
    if (auto* x = std::get_if<int>(&found))
        f = *x;
    else if (auto* y = std::get_if<float>(&found)) {
        // A float field holds the float nearest the number written, not the number itself:
        // `value X.speed == 0.1` must hold for speed = 0.1f.
        f = *y;
        // A number beyond float's range must stay a double, as converting it would be undefined;
        // `value X.speed < 1e300` then still compares correctly.
        if (std::abs(want) <= std::numeric_limits<float>::max()) want = static_cast<float>(want);
    } else if (auto* b = std::get_if<bool>(&found))
        f = *b ? 1 : 0;
    else
        c.error("cannot compare " + valueText(found) + " with a number");
    return compare(f, op, want);
}

// Returns the script's own word, so the reference is good for as long as the line is.
const std::string& opAt(const Ctx& c, std::size_t i) {
    const std::string& op = c.word(i, "a comparison (== != < <= > >=)");
    if (!isOp(op)) c.error("\"" + op + "\" is not a comparison (== != < <= > >=)");
    return op;
}

// ------------------------------------------------------------------ conditions
// Each reads its arguments from word `a` on and says what it found.

bool sceneIs(const Ctx& c, std::size_t a, std::string& found) {
    const std::string& want = c.word(a, "a scene name");
    found = "scene \"" + c.engine().activeSceneName() + "\"";
    return c.engine().activeSceneName() == want;
}

bool shown(const Ctx& c, std::size_t a, std::string& found, bool want) {
    Target t = resolve(c, c.word(a, "Class.field"));
    GameObject* g = objectAt(c, t);
    bool on = g && g->activeInHierarchy();
    // An object that is missing also satisfies `inactive`. That differs from a class with no live
    // instance, where resolve throws.
    found = !g ? "a missing object" : on ? "active" : "inactive";
    return on == want;
}

// The level's state by the names its class gives them.
bool stateIs(const Ctx& c, std::size_t a, std::string& found) {
    const std::string& want = c.word(a, "a state name");
    const ClassInfo* gp = Registry::get().find("GamePlay");
    const MemberInfo* state = gp ? gp->find("state") : nullptr;
    if (!state || state->names.empty()) c.error("this game has no level states");
    bool named = false;
    std::string names;
    for (std::string_view n : state->names) {
        named = named || n == want;
        if (!names.empty()) names += ", ";
        names += n;
    }
    // Checked before the instance is looked up, so a misspelt state fails at once and does not use
    // up a whole `wait until` timeout.
    if (!named) c.error("unknown state \"" + want + "\" (" + names + ")");
    Target t = resolve(c, "GamePlay.state");
    const Value v = t.member->get(*t.instance);
    const int* n = std::get_if<int>(&v);
    // A value that is not an int gets the index one past the end, and a negative one wraps to a
    // huge index. Both fail the range checks below, so the names are not read out of bounds.
    const auto i = n ? static_cast<std::size_t>(*n) : state->names.size();
    found = "state ";
    found += i < state->names.size() ? std::string(state->names[i]) : valueText(v);
    return i < state->names.size() && state->names[i] == want;
}

bool prefIs(const Ctx& c, std::size_t a, std::string& found) {
    const std::string& key = c.word(a, "a key");
    const std::string& op = opAt(c, a + 1);
    // Called for its check alone: a missing value is reported before the preference is read.
    c.word(a + 2, "a value");
    // The literal decides how the key is read: `pref K == 5` asks for an int, `pref K == "5"` for
    // a string.
    Value v = c.quoted(a + 2) ? Value{prefs::getString(key)} : Value{prefs::getInt(key)};
    found = "\"" + key + "\" = " + valueText(v);
    return compareValue(c, v, op, a + 2);
}

bool valueIs(const Ctx& c, std::size_t a, std::string& found) {
    Target t = resolve(c, c.word(a, "Class.member"));
    Value v = read(c, t);
    found = valueText(v);
    return compareValue(c, v, opAt(c, a + 1), a + 2);
}

bool textIs(const Ctx& c, std::size_t a, std::string& found) {
    Target t = resolve(c, c.word(a, "Class.field"));
    Text* label = componentAt<Text>(c, t, "label");
    found = "\"" + label->text + "\"";
    return compareValue(c, label->text, opAt(c, a + 1), a + 2);
}

bool fillIs(const Ctx& c, std::size_t a, std::string& found) {
    Target t = resolve(c, c.word(a, "Class.field"));
    Image* img = componentAt<Image>(c, t, "image");
    found = valueText(img->fillAmount);
    return compareValue(c, img->fillAmount, opAt(c, a + 1), a + 2);
}

bool clickable(const Ctx& c, std::size_t a, std::string& found, bool want) {
    Target t = resolve(c, c.word(a, "Class.field"));
    Button* b = componentAt<Button>(c, t, "button");
    // Looks at the flag alone, so a hidden button can be interactable. `press` also demands that
    // the button is shown.
    found = b->interactable ? "interactable" : "not interactable";
    return b->interactable == want;
}

bool eventSent(const Ctx& c, std::size_t a, std::string& found, bool want) {
    const std::string& name = c.word(a, "an event name");
    bool sent = timeline().sentSinceLaunch("event", name);
    found = sent ? "event " + name + " sent" : "no event " + name;
    return sent == want;
}

bool toastShown(const Ctx& c, std::size_t a, std::string& found, bool want) {
    const std::string& text = c.word(a, "a toast text");
    bool shown = timeline().sentSinceLaunch("toast", text);
    found = shown ? "toast \"" + text + "\" shown" : "no toast \"" + text + "\"";
    return shown == want;
}

bool timeScaleIs(const Ctx& c, std::size_t a, std::string& found) {
    float s = c.engine().timeScale();
    found = "time scale " + valueText(s);
    return compareValue(c, s, opAt(c, a), a + 1);
}

bool logged(const Ctx& c, std::size_t a, std::string& found) {
    const std::string& text = c.word(a, "a log text");
    // The whole run: the store logs its recovery before the first launch.
    bool any = timeline().logged(text);
    found = any ? "logged" : "no log line containing \"" + text + "\"";
    return any;
}

// One row of kConditions. condition() takes the first row whose name fits, so a name that opens
// another name word for word would have to stand after it.
struct Condition {
    // May be several words, as in "no event".
    std::string_view name;  // its first words
    std::string_view usage;
    // `first` is the word after the name. It differs between `expect`, where the condition starts
    // at word 1, and `wait until`, where it starts at word 2.
    bool (*run)(const Ctx&, std::size_t first, std::string& found);
};

// The README's list of conditions is this table, in this order.
constexpr Condition kConditions[] = {
    {"scene", "scene \"NAME\"", sceneIs},
    {"active", "active Class.field",
     [](const Ctx& c, std::size_t a, std::string& f) { return shown(c, a, f, true); }},
    {"inactive", "inactive Class.field",
     [](const Ctx& c, std::size_t a, std::string& f) { return shown(c, a, f, false); }},
    {"state", "state NAME", stateIs},
    {"pref", "pref KEY OP VALUE", prefIs},
    {"value", "value Class.member OP VALUE", valueIs},
    {"text", "text Class.field OP \"TEXT\"", textIs},
    {"fill", "fill Class.field OP N", fillIs},
    {"interactable", "interactable Class.field",
     [](const Ctx& c, std::size_t a, std::string& f) { return clickable(c, a, f, true); }},
    {"not interactable", "not interactable Class.field",
     [](const Ctx& c, std::size_t a, std::string& f) { return clickable(c, a, f, false); }},
    {"event", "event NAME",
     [](const Ctx& c, std::size_t a, std::string& f) { return eventSent(c, a, f, true); }},
    {"no event", "no event NAME",
     [](const Ctx& c, std::size_t a, std::string& f) { return eventSent(c, a, f, false); }},
    {"toast", "toast \"TEXT\"",
     [](const Ctx& c, std::size_t a, std::string& f) { return toastShown(c, a, f, true); }},
    {"no toast", "no toast \"TEXT\"",
     [](const Ctx& c, std::size_t a, std::string& f) { return toastShown(c, a, f, false); }},
    {"timescale", "timescale OP N", timeScaleIs},
    {"log", "log \"TEXT\"", logged},
};

// How many words of `line` from `i` on spell `name` (a few words), or 0.
std::size_t spells(const ScriptLine& line, std::size_t i, std::string_view name) {
    // Counts the matched words. For `expect no event X` with i = 1 and the name "no event", "no"
    // and "event" both match and the result is 2, which puts the argument at word 3.
    std::size_t n = 0;
    while (!name.empty()) {
        std::size_t cut = name.find(' ');
        if (i + n >= line.words.size() || line.words[i + n] != name.substr(0, cut)) return 0;
        ++n;
        name = cut == std::string_view::npos ? std::string_view{} : name.substr(cut + 1);
    }
    return n;
}

bool condition(const Ctx& c, std::size_t i, std::string& found) {
    const std::string& kind = c.word(i, "a condition");
    for (const Condition& k : kConditions) {
        if (std::size_t n = spells(c.line, i, k.name)) {
            // The copy carries this condition's usage, so a missing argument is explained with the
            // condition's form and not the command's.
            Ctx cc = c;
            cc.usage = k.usage;
            return k.run(cc, i + n, found);
        }
    }
    c.error("unknown condition \"" + kind + "\"");
}

// ------------------------------------------------------------------ commands
// Each returns an exit code when the line ends the run, else -1.

void runFrames(Session& s, double seconds) {
    // Rounds to whole frames: at 1/60 s a frame, 0.5 s is 30 frames and 0.005 s is none.
    long n = std::lround(seconds / s.frameSeconds());
    for (long i = 0; i < n; ++i) s.frame();
}

double durationAt(const Ctx& c, const std::string& w) {
    if (w.empty()) c.misuse("missing a duration");
    return durationOf(w, c.script.file, c.line.number);
}

int seedCmd(const Ctx& c, std::string&) {
    auto n = integer(c.word(1, "a seed"));
    // Read as an int, so a script's seed stops at 2147483647, although --seed accepts 64 bits.
    if (!n || *n < 0) c.error("the seed must be a whole number >= 0");
    // Both are needed: the session's seed is also the default for `drive human`, while the second
    // call reseeds the shared random source right away.
    c.session.setSeed(static_cast<std::uint64_t>(*n));
    random::seed(static_cast<std::uint64_t>(*n));
    return -1;
}

int prefsCmd(const Ctx& c, std::string&) {
    if (c.word(1, "set") != "set") c.misuse("expected prefs set");
    const std::string& key = c.word(2, "a key");
    const std::string& val = c.word(3, "a value");
    // Quotes pick the stored type, matching how the `pref` condition reads it back. No running
    // game is needed, so preferences can be prepared before `launch`.
    if (c.quoted(3)) {
        prefs::setString(key, val);
    } else {
        auto i = integer(val);
        if (!i) c.error("\"" + val + "\" is not a whole number (texts go in double quotes)");
        prefs::setInt(key, *i);
    }
    return -1;
}

int launchCmd(const Ctx& c, std::string&) {
    try {
        c.session.launch();
    } catch (const std::exception& e) {
        // Reported as an error of this line, which ends the run with code 2.
        c.error(std::string("the game could not start: ") + e.what());
    }
    return -1;
}

int pressCmd(const Ctx& c, std::string&) {
    Target t = resolve(c, c.word(1, "Class.member"));
    const MemberInfo& m = *t.member;
    // A handler is called directly, whether or not a button for it is on screen. A field is taken
    // as a button and must be clickable.
    if (m.kind == MemberKind::Handler) {
        Value arg;
        // An argument that is not an int is passed as text. A handler with any other arity gets an
        // empty Value.
        if (m.arity == 1) {
            const std::string& a = c.word(2, "the handler's argument");
            if (m.argType == ValueType::Int) {
                auto i = integer(a);
                if (!i) c.error("\"" + a + "\" is not a whole number");
                arg = *i;
            } else {
                arg = a;
            }
        }
        m.invoke(*t.instance, arg);
        return -1;
    }
    Button* b = componentAt<Button>(c, t, "button");
    // These checks refuse a click that a player could not make, so a script cannot pass by using a
    // hidden or disabled button.
    if (!b->isLive()) c.error(t.path + " cannot be clicked: it is not shown");
    if (!b->interactable) c.error(t.path + " cannot be clicked: it is not interactable");
    b->click();
    return -1;
}

int loadCmd(const Ctx& c, std::string&) {
    std::string name = c.word(1, "a scene name");
    if (!c.engine().hasScene(name)) c.error("no scene named \"" + name + "\"");
    c.engine().loadScene(name);
    // Runs a frame after the request, so the next line meets the game one frame later and not at
    // the moment of asking.
    c.session.frame();
    return -1;
}

int setCmd(const Ctx& c, std::string&) {
    Target t = resolve(c, c.word(1, "Class.field"));
    const std::string& w = c.word(2, "a value");
    Value v;
    // The member's declared type decides how the word is read, so `1` becomes a float for a float
    // field and is refused for a flag.
    switch (t.member->type) {
        case ValueType::Bool:
            if (w != "true" && w != "false") c.error("expected true or false, found \"" + w + "\"");
            v = w == "true";
            break;
        case ValueType::Int: {
            auto i = integer(w);
            if (!i) c.error("expected a whole number, found \"" + w + "\"");
            v = *i;
            break;
        }
        case ValueType::Float: {
            auto n = number(w);
            if (!n) c.error("expected a number, found \"" + w + "\"");
            v = static_cast<float>(*n);
            break;
        }
        case ValueType::String:
            v = w;
            break;
        default:
            c.error(t.path + " cannot be set from a script");
    }
    try {
        if (t.member->kind == MemberKind::Static)
            t.member->setStatic(v);
        else if (t.member->kind == MemberKind::Field)
            t.member->set(*t.instance, v);
        else
            c.error(t.path + " is a handler, not a field");
    } catch (const ReflectError& e) {
        c.error(t.path + ": " + e.what());
    }
    return -1;
}

int appCmd(const Ctx& c, std::string&) {
    const std::string& w = c.word(1, "pause or resume");
    if (w != "pause" && w != "resume") c.misuse("expected pause or resume");
    c.engine().sendApplicationPause(w == "pause");
    return -1;
}

int keyCmd(const Ctx& c, std::string&) {
    const std::string& w = c.word(1, "a key");
    if (w != "escape" && w != "pause") c.misuse("unknown key \"" + w + "\"");
    // Refuses the key before a launch, so no tap is left waiting for a later game.
    c.engine();
    input::tap(w == "pause" ? Key::Pause : Key::Escape);
    // Gives the game a frame with the tap before the next line runs.
    c.session.frame();
    return -1;
}

int waitUntil(const Ctx& c, std::string& message) {
    Session& s = c.session;
    // `cond` refers into this object, which therefore has to live as long as the wait.
    const UntilWait until = parseWaitUntil(c.line, c.script.file);
    const ScriptLine& cond = until.condition;
    // One cache for the whole wait, so a path is parsed on the first check and reused on later
    // frames.
    Paths paths;
    Ctx cc{c.script, cond, s, c.usage, &paths};
    std::string found;
    auto holds = [&] {
        try {
            return condition(cc, 2, found);
        } catch (const NotInScene& e) {
            // Something not in the scene yet means the condition does not hold, for `inactive` as
            // well. The reason is kept so that a timeout can say what was missing.
            found = e.reason;
            return false;
        }
    };
    // Counted in frames: summing frame times drifts, and 0.5 s would run 31 frames.
    long limit = std::lround(until.timeout / s.frameSeconds());
    long waited = 0;
    while (!holds()) {
        if (waited >= limit) {
            message = c.script.file + ":" + std::to_string(c.line.number) + ": waited " +
                      valueText(static_cast<float>(until.timeout)) + " s for " +
                      scriptWords(cond, 2) + ", found " + found;
            // The same code as a failed `expect`: the script was sound, but the game did not do
            // what it asked.
            return 1;
        }
        s.frame();
        ++waited;
    }
    return -1;
}

int waitCmd(const Ctx& c, std::string& message) {
    if (c.word(1, "seconds or until") == "until") return waitUntil(c, message);
    // Checked before any frame is run, even when the duration rounds to none.
    c.engine();
    runFrames(c.session, durationAt(c, c.line.words[1]));
    return -1;
}

int framesCmd(const Ctx& c, std::string&) {
    // An exact count of frames, independent of the frame length, unlike `wait`.
    auto n = integer(c.word(1, "a frame count"));
    if (!n || *n < 0) c.misuse("expected a frame count");
    c.engine();
    for (int i = 0; i < *n; ++i) c.session.frame();
    return -1;
}

float unitFloat(const Ctx& c, std::size_t i, float lo, float hi) {
    auto n = number(c.word(i, "a number"));
    // Both ends are allowed, and the test is made on the double before it is narrowed.
    if (!n || *n < lo || *n > hi)
        c.error("\"" + c.line.words[i] + "\" is not a number in " + std::to_string(lo) + ".." +
                std::to_string(hi));
    return static_cast<float>(*n);
}

int driveCmd(const Ctx& c, std::string&) {
    Session& s = c.session;
    const std::string& w = c.word(1, "autopilot, human, keys, off, offtrack or throttle");
    if (w == "autopilot")
        s.setDrive(DriveMode::Autopilot);
    else if (w == "human") {
        // Without a seed of its own, `drive human` follows the session's, so the same session seed
        // gives the driver the same one.
        std::uint64_t seed = s.seed();
        if (c.line.words.size() > 2) {
            auto n = integer(c.line.words[2]);
            // A fourth word is refused, so a stray argument is not silently dropped.
            if (!n || *n < 0 || c.line.words.size() > 3)
                c.misuse("the seed must be a whole number >= 0");
            seed = static_cast<std::uint64_t>(*n);
        }
        s.setHumanSeed(seed);
        s.setDrive(DriveMode::Human);
    } else if (w == "off")
        s.setDrive(DriveMode::Off);
    else if (w == "offtrack")
        s.setDrive(DriveMode::Offtrack);
    else if (w == "keys")
        s.setDrive(DriveMode::Keys);
    else if (w == "throttle") {
        // The words are fixed in place: in `drive throttle 1 steer -0.5 brake 0` the numbers are
        // words 2, 4 and 6, and the labels between them are checked first. Throttle and brake run
        // from 0 to 1, steer from -1 to 1.
        if (c.word(3, "steer") != "steer" || c.word(5, "brake") != "brake")
            c.misuse("expected throttle T steer S brake B");
        s.setDrive(DriveMode::Manual, unitFloat(c, 2, 0, 1), unitFloat(c, 4, -1, 1),
                   unitFloat(c, 6, 0, 1));
    } else
        c.misuse("unknown drive mode \"" + w + "\"");
    return -1;
}

AdUnitKind unitNamed(const Ctx& c, const std::string& w) {
    if (w == "banner") return AdUnitKind::Banner;
    if (w == "rect") return AdUnitKind::Rect;
    if (w == "interstitial") return AdUnitKind::Interstitial;
    if (w == "rewarded") return AdUnitKind::Rewarded;
    c.error("unknown ad unit \"" + w + "\" (banner, rect, interstitial, rewarded)");
}

int adsCmd(const Ctx& c, std::string&) {
    Session& s = c.session;
    const std::string& unit = c.word(1, "an ad unit");
    const std::string& how = c.word(2, "fill, nofill, fail, watch or skip");
    // `watch` and `skip` set how a rewarded ad ends; the other words set whether a unit gets an ad
    // at all. With any unit but `rewarded`, `watch` and `skip` fall through to the usage error
    // below.
    if (unit == "rewarded" && (how == "watch" || how == "skip")) {
        s.setRewardedOutcome(how == "watch" ? RewardedOutcome::Watch : RewardedOutcome::Skip);
        return -1;
    }
    AdUnitKind k = unitNamed(c, unit);
    // In the last branch misuse() throws, so the AdFill::Fill after the comma is not used; it just
    // gives the expression its type.
    AdFill f = how == "fill"     ? AdFill::Fill
               : how == "nofill" ? AdFill::NoFill
               : how == "fail"   ? AdFill::Fail
                                 : (c.misuse("expected fill, nofill or fail"), AdFill::Fill);
    // Stored in the session first, so the line also works while no ads object exists. One that is
    // already there has to be told separately.
    s.fill(k) = f;
    if (s.ads()) s.ads()->setFill(k, f);
    return -1;
}

int clockCmd(const Ctx& c, std::string&) {
    if (c.word(1, "advance") != "advance") c.misuse("expected clock advance");
    // Moves the device clock without running a frame: `clock advance 30h` adds 108000 s, and the
    // game first runs on with the next line that steps frames.
    device::advanceClock(durationAt(c, c.word(2, "a duration")));
    return -1;
}

int expectCmd(const Ctx& c, std::string& message) {
    std::string found;
    // Tested once, on the game as it stands. An absent instance is not caught here, so it ends the
    // run as an error and not as a failed expectation.
    if (!condition(c, 1, found)) {
        message = c.script.file + ":" + std::to_string(c.line.number) + ": expected " +
                  scriptWords(c.line, 1) + ", found " + found;
        return 1;
    }
    return -1;
}

int printCmd(const Ctx& c, std::string&) {
    std::printf("%s\n", scriptWords(c.line, 1).c_str());
    return -1;
}

// One row of kCommands; scriptCommands hands out the same name and usage.
struct Command {
    std::string_view name;
    std::string_view usage;  // its forms, one a line
    // `message` matters when the result is 0 or more; with -1 it is ignored.
    int (*run)(const Ctx&, std::string& message);
};

// The README's list of commands is this table, in this order.
constexpr Command kCommands[] = {
    {"seed", "seed N", seedCmd},
    {"prefs", "prefs set KEY VALUE", prefsCmd},
    {"launch", "launch", launchCmd},
    {"press", "press Class.member [ARG]", pressCmd},
    {"load", "load \"SCENE\"", loadCmd},
    {"set", "set Class.field VALUE", setCmd},
    {"app", "app pause|resume", appCmd},
    {"key", "key escape|pause", keyCmd},
    {"wait", "wait S\nwait until CONDITION [timeout S]", waitCmd},
    {"frames", "frames N", framesCmd},
    {"drive",
     "drive autopilot|keys|off|offtrack\ndrive human [SEED]\ndrive throttle T steer S brake B",
     driveCmd},
    {"ads", "ads UNIT fill|nofill|fail\nads rewarded watch|skip", adsCmd},
    {"clock", "clock advance D", clockCmd},
    {"expect", "expect CONDITION", expectCmd},
    {"print", "print WORDS", printCmd},
};

const Command* commandNamed(std::string_view name) {
    for (const Command& k : kCommands)
        if (k.name == name) return &k;
    return nullptr;
}

// Expects a line with at least one word, since words[0] is read unchecked.
int execute(const Ctx& c, std::string& message) {
    const Command* k = commandNamed(c.line.words[0]);
    if (!k) c.error("unknown command \"" + c.line.words[0] + "\"");
    Ctx cc = c;
    cc.usage = k->usage;
    return k->run(cc, message);
}

}  // namespace

// Built from the table that execute searches, so the list cannot differ from the commands that
// run.
std::vector<ScriptWordInfo> scriptCommands() {
    std::vector<ScriptWordInfo> out;
    for (const Command& k : kCommands) out.push_back({k.name, k.usage});
    return out;
}

std::vector<ScriptWordInfo> scriptConditions() {
    std::vector<ScriptWordInfo> out;
    for (const Condition& k : kConditions) out.push_back({k.name, k.usage});
    return out;
}

// Puts a usage's forms on one line: "wait S\nwait until CONDITION [timeout S]" becomes `wait S` or
// `wait until CONDITION [timeout S]`, backquotes included.
std::string usageText(std::string_view usage) {
    std::string out;
    while (!usage.empty()) {
        std::size_t cut = usage.find('\n');
        out += (out.empty() ? "`" : " or `") + std::string(usage.substr(0, cut)) + "`";
        usage = cut == std::string_view::npos ? std::string_view{} : usage.substr(cut + 1);
    }
    return out;
}

// A number with an optional h, m or s, plain seconds without one: "5m" is 5 * 60 = 300 and "2" is
// 2. A unit alone, such as "h", leaves no digits and gives no value.
std::optional<double> parseDuration(const std::string& w) {
    if (w.empty()) return std::nullopt;
    double unit = 1;
    std::string digits = w;
    char last = w.back();
    if (last == 'h' || last == 'm' || last == 's') {
        unit = last == 'h' ? 3600 : last == 'm' ? 60 : 1;
        digits = w.substr(0, w.size() - 1);
    }
    auto n = number(digits);
    if (!n) return std::nullopt;
    return *n * unit;
}

// For callers that need a duration: what parseDuration refuses becomes an error naming the file
// and line.
double durationOf(const std::string& word, const std::string& file, int line) {
    auto d = parseDuration(word);
    if (!d)
        throw ScriptError(file, line, "\"" + word + "\" is not a duration (like 30h, 5m or 2s)");
    return *d;
}

UntilWait parseWaitUntil(const ScriptLine& line, const std::string& file) {
    UntilWait w{line};
    std::size_t end = line.words.size();
    // Four words are the least that can hold `wait until` and a timeout. A quoted "timeout"
    // belongs to the condition's own text and is left alone.
    if (end >= 4 && line.words[end - 2] == "timeout" &&
        !(end - 2 < line.quoted.size() && line.quoted[end - 2])) {
        w.timeout = durationOf(line.words[end - 1], file, line.number);
        end -= 2;
    }
    // Drops the timeout's two words: `wait until scene "mainmenu" timeout 30` goes from six words
    // to four. "wait until" stays in front, so the condition begins at word 2. Both lists are cut
    // to the same length to keep them in step.
    w.condition.words.resize(end);
    w.condition.quoted.resize(end);
    return w;
}

// Joins the words from `from` on with spaces and puts quotes back around those that had them, so
// messages show a condition much as it was written.
std::string scriptWords(const ScriptLine& l, std::size_t from) {
    std::string s;
    for (std::size_t i = from; i < l.words.size(); ++i) {
        if (!s.empty()) s += ' ';
        s += i < l.quoted.size() && l.quoted[i] ? "\"" + l.words[i] + "\"" : l.words[i];
    }
    return s;
}

bool evaluateCondition(const ScriptLine& line, std::size_t first, Session& session,
                       const std::string& file, std::string& found) {
    // An empty script that supplies the file name for errors, which is all the conditions use of
    // it. Errors are thrown on to the caller, not returned as false.
    Script s{file, {}};
    Ctx c{s, line, session};
    return condition(c, first, found);
}

RunResult runScript(const Script& script, Session& session) {
    for (const auto& line : script.lines) {
        Ctx c{script, line, session};
        std::string message;
        try {
            int code = execute(c, message);
            // The first line that ends the run stops it; later lines are not run.
            if (code >= 0) return {code, message};
        } catch (const ScriptError& e) {
            // The text is passed on as it is, since the exception was built with the file and
            // line. Other exceptions get that prefix below.
            return {2, e.what()};
        } catch (const std::exception& e) {
            return {2, script.file + ":" + std::to_string(line.number) + ": " + e.what()};
        }
    }
    // Reached when no line stopped the run, so a script without lines passes as well.
    return {0, {}};
}

}  // namespace sw

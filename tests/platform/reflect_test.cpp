// The one description of a class: fields by name with their types, handlers with no, an int
// or a text argument, statics put back by resetStatics, and which instance scripts reach.
#include "platform/reflect.h"

#include "platform/engine_fixture.h"
#include "platform/ui.h"

namespace sw::test {
namespace {

// The value 1 is left out on purpose: Angry is the second name but the number 2, so a mix-up of
// position and number would show.
enum class Mood : int { Calm = 0, Angry = 2 };

// Carries a member for each kind of type the description is checked with, and handlers that note
// their calls so that an invocation by name can be seen from outside.
class Gadget : public Behaviour {
  public:
    bool flag = false;
    int count = 0;
    float speed = 0;
    std::string title;
    glm::vec3 offset{0};
    Obj panel;
    std::vector<Obj> panels;
    Ref<Text> label;
    std::vector<Ref<Text>> labels;
    AudioClip clip;
    Mood mood = Mood::Calm;
    // Not part of the description; the handlers write here and the tests read it directly.
    std::vector<std::string> calls;

    static inline int total = 5;
    static inline bool unlocked = false;
    static inline std::string greeting = "hello";
    static inline Ref<Gadget> instance;

    void Ping() { calls.push_back("Ping"); }
    void Add(int n) { calls.push_back("Add " + std::to_string(n)); }
    void Say(std::string s) { calls.push_back("Say " + s); }

    // Ties each name to a member pointer, from which the value type follows. The initial values
    // given to statik repeat the initialisers above and must be kept in step with them, since
    // resetStatics has to bring back the same state. A slot takes no initial value because
    // resetting it empties it.
    static void describe(Describe<Gadget>& d) {
        d.field("flag", &Gadget::flag)
            .field("count", &Gadget::count)
            .field("speed", &Gadget::speed)
            .field("title", &Gadget::title)
            .field("offset", &Gadget::offset)
            .field("panel", &Gadget::panel)
            .field("panels", &Gadget::panels)
            .field("label", &Gadget::label)
            .field("labels", &Gadget::labels)
            .field("clip", &Gadget::clip)
            .field("mood", &Gadget::mood)
            .handler("Ping", &Gadget::Ping)
            .handler("Add", &Gadget::Add)
            .handler("Say", &Gadget::Say)
            .statik("total", &Gadget::total, 5)
            .statik("unlocked", &Gadget::unlocked, false)
            .statik("greeting", &Gadget::greeting, "hello")
            .slot("instance", &Gadget::instance);
    }
};

class ReflectTest : public EngineTest {
  protected:
    // Runs before every test in the process-wide registry, so the class is usually there already;
    // adding it again is harmless.
    void SetUp() override { Registry::get().add<Gadget>("Gadget"); }
    const ClassInfo& info() { return *Registry::get().find("Gadget"); }
    // Looks a member up by its described name. The check is an EXPECT because GoogleTest's ASSERT
    // macros cannot be used in a function that returns a value.
    const MemberInfo& member(const char* n) {
        const MemberInfo* m = info().find(n);
        EXPECT_NE(m, nullptr) << n;
        return *m;
    }
};

struct FieldCase {
    const char* name;
    const char* member;
    ValueType type;
    Value write;
    // Kept apart from write because a write may convert: the integer 3 written to the float field
    // reads back as 3.0f.
    Value reads;
};
class FieldTest : public ReflectTest, public ::testing::WithParamInterface<FieldCase> {};

// Goes in and out through the same description, so it proves the round trip of the Value. Whether
// the C++ member itself has the right content is checked separately for enums and handles.
TEST_P(FieldTest, WritesAndReadsByName) {
    const FieldCase& c = GetParam();
    Gadget& g = e.create("G").add<Gadget>();
    const MemberInfo& m = member(c.member);
    EXPECT_EQ(m.kind, MemberKind::Field);
    EXPECT_EQ(m.type, c.type);
    m.set(g, c.write);
    EXPECT_EQ(m.get(g), c.reads);
}

// The enum is described as an integer, and a clip is written and read as its text.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTest,
    ::testing::Values(
        FieldCase{"flag", "flag", ValueType::Bool, true, true},
        FieldCase{"int", "count", ValueType::Int, 42, 42},
        FieldCase{"float", "speed", ValueType::Float, 2.5f, 2.5f},
        FieldCase{"float_from_int", "speed", ValueType::Float, 3, 3.0f},
        FieldCase{"text", "title", ValueType::String, std::string("Go"), std::string("Go")},
        FieldCase{"vec3", "offset", ValueType::Vec3, glm::vec3(1, 2, 3), glm::vec3(1, 2, 3)},
        FieldCase{"clip", "clip", ValueType::Clip, std::string("boom"), std::string("boom")},
        FieldCase{"enum", "mood", ValueType::Int, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReflectTest, EnumFieldTravelsAsItsNumber) {
    Gadget& g = e.create("G").add<Gadget>();
    member("mood").set(g, 2);
    EXPECT_EQ(g.mood, Mood::Angry);
}

// Scripts pass object handles even where the field refers to a component. Writing the Label's
// handle finds the Text on that object, and reading gives the object's handle back.
TEST_F(ReflectTest, ObjectAndComponentFieldsTravelAsHandles) {
    Gadget& g = e.create("G").add<Gadget>();
    GameObject& lbl = e.create("Label");
    lbl.add<Text>("hi");
    GameObject& bare = e.create("Bare");
    member("panel").set(g, bare.id());
    EXPECT_EQ(g.panel, bare.id());
    member("panels").set(g, std::vector<Obj>{bare.id(), lbl.id()});
    EXPECT_EQ(g.panels.size(), 2u);
    member("label").set(g, lbl.id());
    ASSERT_TRUE(g.label);
    EXPECT_EQ(g.label->text, "hi");
    EXPECT_EQ(member("label").get(g), Value(lbl.id()));
    EXPECT_EQ(member("label").componentType, "Text");
    member("labels").set(g, std::vector<Obj>{lbl.id()});
    ASSERT_EQ(g.labels.size(), 1u);
    EXPECT_TRUE(g.labels[0]);
    // The object has to be checked for the component before the field is touched; the field still
    // holds the Label from the earlier write.
    EXPECT_THROW(member("label").set(g, bare.id()), ReflectError) << "Bare has no Text";
    EXPECT_EQ(g.label.obj, lbl.id()) << "a failed write leaves the field as it was";
    EXPECT_TRUE(g.label);
}

struct MismatchCase {
    const char* member;
    Value wrong;
};
class MismatchTest : public ReflectTest, public ::testing::WithParamInterface<MismatchCase> {};

// Both fields get values other than their defaults first, so a failed write that cleared them
// would be noticed too.
TEST_P(MismatchTest, WrongTypeIsAReflectErrorAndLeavesTheField) {
    Gadget& g = e.create("G").add<Gadget>();
    g.count = 9;
    g.title = "keep";
    EXPECT_THROW(member(GetParam().member).set(g, GetParam().wrong), ReflectError);
    EXPECT_EQ(g.count, 9);
    EXPECT_EQ(g.title, "keep");
}

// Conversion goes one way: a float field accepts an integer, but an integer field refuses 1.5f and
// a flag refuses 1.
INSTANTIATE_TEST_SUITE_P(Cases, MismatchTest,
                         ::testing::Values(MismatchCase{"count", std::string("nine")},
                                           MismatchCase{"count", 1.5f}, MismatchCase{"flag", 1},
                                           MismatchCase{"title", 3}, MismatchCase{"panel", 3},
                                           MismatchCase{"offset", 1.0f}));

TEST_F(ReflectTest, HandlersTakeNothingAnIntOrAText) {
    Gadget& g = e.create("G").add<Gadget>();
    const MemberInfo& ping = member("Ping");
    const MemberInfo& add = member("Add");
    const MemberInfo& say = member("Say");
    EXPECT_EQ(ping.kind, MemberKind::Handler);
    EXPECT_EQ(ping.arity, 0);
    EXPECT_EQ(add.arity, 1);
    EXPECT_EQ(add.argType, ValueType::Int);
    EXPECT_EQ(say.argType, ValueType::String);
    // An empty Value stands for no argument.
    ping.invoke(g, {});
    add.invoke(g, 3);
    say.invoke(g, std::string("hi there"));
    EXPECT_EQ(g.calls, (std::vector<std::string>{"Ping", "Add 3", "Say hi there"}));
    // Text is not parsed into a number, even when it consists of digits.
    EXPECT_THROW(add.invoke(g, std::string("3")), ReflectError);
}

// Each static is first moved away from its initial value, as a reset of untouched ones would prove
// nothing. The slot can be read by name but has no setter, so its setStatic is empty and has to be
// tested before it is called.
TEST_F(ReflectTest, StaticsResetToTheirInitialValues) {
    const MemberInfo& total = member("total");
    EXPECT_EQ(total.kind, MemberKind::Static);
    total.setStatic(11);
    member("unlocked").setStatic(true);
    member("greeting").setStatic(std::string("bye"));
    Gadget::instance = e.create("G").add<Gadget>().gameObject().ref<Gadget>();
    EXPECT_EQ(total.getStatic(), Value(11));
    EXPECT_EQ(member("instance").getStatic(), Value(Gadget::instance.obj));
    Registry::get().resetStatics();
    EXPECT_EQ(Gadget::total, 5);
    EXPECT_FALSE(Gadget::unlocked);
    EXPECT_EQ(Gadget::greeting, "hello");
    EXPECT_FALSE(Gadget::instance.obj) << "instance slots are emptied too";
    EXPECT_FALSE(member("instance").setStatic) << "a slot is not settable by name";
}

// SetUp has already added the class, so this is at least the second time. The count is compared
// with the one before and not with a fixed number, as the registry may hold other classes.
TEST_F(ReflectTest, AddingAClassTwiceKeepsOneDescription) {
    std::size_t before = Registry::get().classes().size();
    Registry::get().add<Gadget>("Gadget");
    EXPECT_EQ(Registry::get().classes().size(), before);
    Gadget& g = e.create("G").add<Gadget>();
    EXPECT_EQ(Registry::get().classOf(g), &info());
    EXPECT_EQ(Registry::get().find("Nope"), nullptr);
    EXPECT_EQ(info().find("nope"), nullptr);
}

TEST_F(ReflectTest, AddToCreatesTheComponentOnAnObject) {
    GameObject& o = e.create("G");
    // The component comes back as its base type; comparing its address with the typed lookup shows
    // that it is the same one and really a Gadget.
    Component& c = info().addTo(o);
    EXPECT_EQ(o.get<Gadget>(), &c);
}

// Age decides among the live instances, and among all of them only when none is live. A known
// class without instances gives null, just as an unknown name does.
TEST_F(ReflectTest, LiveInstanceIsTheNewestLiveOneElseTheNewest) {
    EXPECT_EQ(Registry::get().liveInstance("Gadget"), nullptr);
    EXPECT_EQ(Registry::get().liveInstance("NoSuchClass"), nullptr);
    Gadget& older = e.create("Older").add<Gadget>();
    Gadget& newer = e.create("Newer").add<Gadget>();
    GameObject& hidden = e.create("Hidden");
    hidden.SetActive(false);
    // The newest of the three but on a hidden object, so it is picked only once the other two are
    // no longer live.
    Gadget& newest = hidden.add<Gadget>();
    EXPECT_EQ(Registry::get().liveInstance("Gadget"), &newer) << "an inactive newest one loses";
    newer.setEnabled(false);
    EXPECT_EQ(Registry::get().liveInstance("Gadget"), &older) << "a disabled one is not live";
    older.gameObject().SetActive(false);
    EXPECT_EQ(Registry::get().liveInstance("Gadget"), &newest) << "none live: the newest";
    hidden.SetActive(true);
    EXPECT_EQ(Registry::get().liveInstance("Gadget"), &newest);
    // No frame follows, so the instance must be passed over as soon as it is marked. Older is on
    // an inactive object and newer is disabled, so none is live and the newer of the two is
    // chosen.
    Destroy(hidden.id());
    EXPECT_EQ(Registry::get().liveInstance("Gadget"), &newer) << "one being destroyed is gone";
}

TEST_F(ReflectTest, ValueTypesHaveReadableNames) {
    EXPECT_STREQ(valueTypeName(ValueType::Bool), "flag");
    EXPECT_STREQ(valueTypeName(ValueType::String), "text");
    Gadget& g = e.create("G").add<Gadget>();
    // Caught by hand because the wording of the message matters here, and EXPECT_THROW would check
    // only its type.
    try {
        member("count").set(g, std::string("x"));
        ADD_FAILURE() << "no error for a text in an integer field";
    } catch (const ReflectError& err) {
        EXPECT_STREQ(err.what(), "expected integer, found \"x\"");
    }
}

}  // namespace
}  // namespace sw::test

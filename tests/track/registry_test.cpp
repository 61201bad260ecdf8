// What level files and scripts can reach of the track behaviours: every field under its name
// and kind, the defaults a fresh behaviour starts with, and the statics a launch resets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/register.h"
#include "platform/engine.h"
#include "platform/reflect.h"
#include "platform/vehicle.h"
#include "track/boost_zones.h"

namespace sw::test {
namespace {

// Compares the class registry with a table written out by hand, so that a field renamed, retyped,
// added or dropped shows up as a failure. The first test walks the table in both directions,
// looking up each listed member and then matching the number of fields. The others go through the
// same registry to add behaviours, read their defaults and write a static. Registration has to
// come first in each test, since lookups by class name depend on it.
struct Member {
    const char* name;
    ValueType type;
    // Fields are the common case, so rows name a kind only for statics and handlers.
    MemberKind kind = MemberKind::Field;
};
struct ClassCase {
    const char* cls;
    std::vector<Member> members;
};

// Short names to keep the table below readable, one for each value type it uses.
const ValueType B = ValueType::Bool, F = ValueType::Float, S = ValueType::String,
                O = ValueType::Object, OL = ValueType::ObjectList, C = ValueType::Component,
                CL = ValueType::ComponentList, M = ValueType::Material, A = ValueType::Clip;
constexpr MemberKind kStatic = MemberKind::Static;
constexpr MemberKind kHandler = MemberKind::Handler;

// Names are matched exactly as level files and scripts spell them, uneven capitals included, such
// as isX beside isy. An empty list states that the class has no fields at all.
const std::vector<ClassCase> kClasses = {
    {"BoostTrigger",
     {{"canCam", B}, {"stopBoost_time", F}, {"boost", B, kStatic}, {"camFov", B, kStatic}}},
    {"TimeTrigger", {{"time_scale", F}}},
    {"StarTrigger", {}},
    {"StarCalculator", {{"UpdateStars", B, kHandler}, {"instance", O, kStatic}}},
    {"ChangeCameraAngle",
     {{"Distance", F},
      {"Rotation", F},
      {"Height", F},
      {"isTrigger", B},
      {"reverse", B},
      {"isTopAngle", B},
      {"isTargetNull", B},
      {"tempDis", F},
      {"tempHeight", F},
      {"originalDis", F},
      {"originalHeight", F},
      {"originalAngle", F}}},
    {"CameraTrigger", {{"rccCam", C}, {"rccCamera", O}, {"changePos", B}}},
    {"LookAtObj", {{"target", O}, {"tag", S}}},
    {"MakeChild", {}},
    {"Activator", {{"objs", OL}}},
    {"DeActivator", {{"objs", OL}}},
    {"StartRoll", {{"roll_objs", CL}}},
    {"RotateObject",
     {{"Xaxis", B},
      {"Yaxis", B},
      {"Zaxis", B},
      {"IsInUpdate", B},
      {"speed", F},
      {"IsInFixedUpdate", B}}},
    {"PlaneScript",
     {{"distance", F}, {"speed", F}, {"tempPos", F}, {"isX", B}, {"isY", B}, {"isZ", B}}},
    {"ChangeOffset", {{"_mat", M}, {"isX", B}, {"isy", B}, {"speed", F}}},
    {"Trigger",
     {{"particles", O}, {"Is_Scale", B}, {"source", C}, {"clip", A}, {"instance", O, kStatic}}},
    {"ScaleHandler", {{"particles", O}}},
    {"Lights_Handler", {{"brakeLights", OL}}},
    {"EdgePlaneControl",
     {{"propRunning", B},
      {"smokeIsOn", B},
      {"propOff", O},
      {"propOn", O},
      {"smoke", O},
      {"WingFR", O},
      {"WingFL", O},
      {"WingBR", O},
      {"WingBL", O},
      {"tail", O},
      {"plane", O}}},
};

TEST(TrackRegistry, EveryBehaviourIsDescribedUnderItsOwnNames) {
    registerGameClasses();
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(c.cls);
        const ClassInfo* info = Registry::get().find(c.cls);
        // Stops here if the class is unknown, since the lines below read through the pointer.
        ASSERT_TRUE(info);
        std::size_t fields = 0;
        // Statics and handlers are left out of the count, so BoostTrigger counts 2 although its
        // row has 4 members.
        for (const MemberInfo& m : info->members) fields += m.kind == MemberKind::Field ? 1 : 0;
        std::size_t listed = 0;
        for (const Member& want : c.members) {
            SCOPED_TRACE(want.name);
            const MemberInfo* m = info->find(want.name);
            ASSERT_TRUE(m);
            EXPECT_EQ(m->kind, want.kind);
            // The type is compared for fields alone; the type written beside a handler or a static
            // in the table is not checked.
            if (want.kind == MemberKind::Field) {
                EXPECT_EQ(m->type, want.type);
                ++listed;
            }
        }
        // The lookups above find members missing from the registry; equal counts find the reverse,
        // a registered field that the table lacks.
        EXPECT_EQ(fields, listed) << "no field left out of the table";
    }
    // A component field also records which class it accepts, and the table has no column for that.
    EXPECT_EQ(Registry::get().find("StartRoll")->find("roll_objs")->componentType, "RigidBody");
    EXPECT_EQ(Registry::get().find("Trigger")->find("source")->componentType, "AudioSource");
    EXPECT_EQ(Registry::get().find("CameraTrigger")->find("rccCam")->componentType, "ChaseCamera");
}

TEST(TrackRegistry, FreshBehavioursStartWithTheirDefaults) {
    registerGameClasses();
    Engine e;
    GameObject& o = e.create("Holder");
    // Adds a new component on each call, so the value read is the untouched default even when the
    // same class is asked for twice.
    auto read = [&o](const char* cls, const char* field) {
        const ClassInfo* info = Registry::get().find(cls);
        Component& c = info->addTo(o);
        return info->find(field)->get(c);
    };
    EXPECT_EQ(std::get<float>(read("BoostTrigger", "stopBoost_time")), 2);
    EXPECT_EQ(std::get<bool>(read("BoostTrigger", "canCam")), false);
    EXPECT_EQ(std::get<bool>(read("EdgePlaneControl", "propRunning")), true);
    EXPECT_EQ(std::get<bool>(read("EdgePlaneControl", "smokeIsOn")), false);
}

TEST(TrackRegistry, BoostFlagsAreThePackagesAndALaunchResetsThem) {
    registerGameClasses();
    // Equal addresses prove that both names stand for one variable, not for two that happen to
    // hold the same value.
    EXPECT_EQ(&BoostTrigger::boost, &vehicles::BoostFlags::boost);
    EXPECT_EQ(&BoostTrigger::camFov, &vehicles::BoostFlags::camFov);
    const MemberInfo* boost = Registry::get().find("BoostTrigger")->find("boost");
    // Writes by way of the registry, the path a script takes.
    boost->setStatic(true);
    EXPECT_TRUE(vehicles::BoostFlags::boost)
        << "a script's `set BoostTrigger.boost` reaches the package";
    // With boost already true, both flags now differ from false, so the checks after the reset
    // cannot pass by accident.
    vehicles::BoostFlags::camFov = true;
    Registry::get().resetStatics();
    EXPECT_FALSE(BoostTrigger::boost);
    EXPECT_FALSE(BoostTrigger::camFov);
}

}  // namespace
}  // namespace sw::test

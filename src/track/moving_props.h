// Props that move by themselves: spinning, gliding once to a point, and scrolling a texture.
#pragma once

#include "platform/object.h"
#include "platform/reflect.h"
#include "platform/render.h"
#include "play/set_pieces.h"

namespace sw {

// Spins about its own axes; with both update kinds set it spins at twice the rate.
class RotateObject : public Behaviour {
  public:
    bool Xaxis = false;
    bool Yaxis = false;
    bool Zaxis = false;
    bool IsInUpdate = false;
    float speed = 0;  // degrees per second
    bool IsInFixedUpdate = false;

    void Update() override;
    void FixedUpdate() override;
    static void describe(Describe<RotateObject>& d);

  private:
    // A step's turn about each of the three axes, worked out again only when the step's angle
    // changes: a fixed step's always, a frame's when the frame time does.
    class Turns {
      public:
        const glm::quat& about(int axis, float degrees);

      private:
        float degrees_ = 0;
        unsigned made_ = 0;  // bit per axis
        glm::quat turns_[3];
    };
    void spin(float dt, Turns& turns);
    Turns updateTurns_, fixedTurns_;
};

// Glides along one world axis towards a goal fixed at start, ever more slowly; never returns.
// A lift shown by a switch starts when it is shown: rearmed, it is back where it started.
class PlaneScript : public Behaviour, public SetPiece {
  public:
    float distance = 0;  // along the axis; negative goes backwards
    float speed = 0;     // easing rate, per second
    float tempPos = 0;   // the goal coordinate
    bool isX = false;
    bool isY = false;
    bool isZ = false;

    void Start() override;
    void OnEnable() override;
    void Update() override;
    void rearm() override;
    static void describe(Describe<PlaneScript>& d);

  private:
    int axis_ = -1;  // 0 = x, 1 = y, 2 = z; -1 = none chosen, the prop stays put
    glm::vec3 start_{0};
};

// Scrolls the shared material, so every object drawn with it moves together. Never wrapped.
class ChangeOffset : public Behaviour {
  public:
    MaterialRef _mat;
    bool isX = false;
    bool isy = false;
    float speed = 0;

    void Update() override;
    static void describe(Describe<ChangeOffset>& d);
};

}  // namespace sw

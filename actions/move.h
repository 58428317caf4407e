// Position actions on a scene object's transform: CMoveTo / CJumpTo go to an end position
// (overwriting it every step), CMoveBy / CJumpBy add their change step by step (so they compose
// with other movers). Jumps add hops along y: H(p) = (1 - p) * height * |sin(p * jumps * 180deg)|.
#pragma once

#include "actions/action.h"
#include "actions/transform_target.h"

#include "engine/core/math.h"

namespace QMFramework::CAction {

// Each step is worked out from the captured start, not from where the object is now, so uneven or
// missed steps leave no error behind.
class CMoveTo : public CAction {
 public:
  // Takes the end position as a local one.
  static std::shared_ptr<CMoveTo> Move(engine::Transform* pTargetObject, engine::Vec3 pEndPos, float pDuration);
  static std::shared_ptr<CMoveTo> Move(engine::Transform* pTargetObject, engine::Vec3 pEndPos, float pDuration,
                                       bool pbLocal);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;
  CActionPtr reverseAction() override;

 protected:
  CMoveTo() = default;
  void actionWith(engine::Transform* pTargetObject, engine::Vec3 pEndPos, float pDuration, bool pbLocal);
  void capture();

  TransformTarget mTargetTransform;
  engine::Vec3 mvDestinationPos{0, 0, 0};
  // Taken when the action runs, in the frame chosen by mbLocal; the destination is read in that
  // same frame.
  engine::Vec3 mvStartPos{0, 0, 0};
  engine::Vec3 mvDiffPos{0, 0, 0};
  engine::Vec3 mvCurPos{0, 0, 0};
  bool mbLocal = true;
  // Lets skipAction() tell whether a start was already taken. It stays set afterwards, and
  // runAction() captures again regardless of it.
  bool mbCaptured = false;
};

// Knows the change but no start or end position, so where the object finishes depends on where it
// was and on what else moved it meanwhile.
class CMoveBy : public CAction {
 public:
  static std::shared_ptr<CMoveBy> Move(engine::Transform* pTargetObject, engine::Vec3 pPosDiff, float pDuration);
  static std::shared_ptr<CMoveBy> Move(engine::Transform* pTargetObject, engine::Vec3 pPosDiff, float pDuration,
                                       bool pbLocal);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;
  CActionPtr reverseAction() override;

 protected:
  CMoveBy() = default;
  void actionWith(engine::Transform* pTargetObject, engine::Vec3 pPosDiff, float pDuration, bool pbLocal);

  TransformTarget mTargetTransform;
  engine::Vec3 mvDiffPos{0, 0, 0};
  // The movement of the latest step alone, not the total so far.
  engine::Vec3 mvCurStep{0, 0, 0};
  // Completion reached by the last step; the next one covers the stretch from here to its own p.
  float mfPrevCompletion = 0;
  // Picks the axes the change is measured along: the object's own when true, the world's when
  // false.
  bool mbLocal = true;
};

// Follows the same straight path as CMoveTo and adds the hop to y just before writing, so mvCurPos
// includes the hop while mvDiffPos does not.
class CJumpTo : public CAction {
 public:
  // One jump, local position.
  static std::shared_ptr<CJumpTo> Jump(engine::Transform* pTargetObject, engine::Vec3 pEndPos, float pDuration,
                                       float pfHeight);
  static std::shared_ptr<CJumpTo> Jump(engine::Transform* pTargetObject, engine::Vec3 pEndPos, float pDuration,
                                       float pfHeight, int piJumps, bool pbLocal);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;
  CActionPtr reverseAction() override;

 protected:
  CJumpTo() = default;
  void actionWith(engine::Transform* pTargetObject, engine::Vec3 pEndPos, float pDuration, float pfHeight,
                  int piJumps, bool pbLocal);
  void capture();

  TransformTarget mTargetTransform;
  engine::Vec3 mvDestinationPos{0, 0, 0};
  engine::Vec3 mvStartPos{0, 0, 0};
  engine::Vec3 mvDiffPos{0, 0, 0};
  engine::Vec3 mvCurPos{0, 0, 0};
  // Scales the hops but is not the peak reached, as the shrinking factor already acts on the first
  // hop: one jump of height 4 is at 2 when p = 0.5.
  float mfHeight = 0;
  // Hops spread over the whole path; 0 makes the sine zero throughout and leaves a plain straight
  // move.
  int miJumps = 1;
  bool mbLocal = true;
  bool mbCaptured = false;
};

// Needs two memories, completion and hop height, because the hop is not proportional to p and its
// change cannot be had from the completion alone.
class CJumpBy : public CAction {
 public:
  // One jump, local position.
  static std::shared_ptr<CJumpBy> Jump(engine::Transform* pTargetObject, engine::Vec3 pPosDiff, float pDuration,
                                       float pfHeight);
  static std::shared_ptr<CJumpBy> Jump(engine::Transform* pTargetObject, engine::Vec3 pPosDiff, float pDuration,
                                       float pfHeight, int piJumps, bool pbLocal);

  void runAction() override;
  void skipAction() override;
  void setCompletion(float pfCompletion) override;
  CActionPtr reverseAction() override;

 protected:
  CJumpBy() = default;
  void actionWith(engine::Transform* pTargetObject, engine::Vec3 pPosDiff, float pDuration, float pfHeight,
                  int piJumps, bool pbLocal);

  TransformTarget mTargetTransform;
  engine::Vec3 mvDiffPos{0, 0, 0};
  engine::Vec3 mvCurStep{0, 0, 0};
  float mfPrevCompletion = 0;
  // Hop height at the end of the last step, subtracted from the new height to get this step's
  // change in y.
  float mfPrevJumpHeight = 0;
  float mfHeight = 0;
  int miJumps = 1;
  bool mbLocal = true;
};

// Height above the straight path at completion p: miJumps hops shrinking linearly to nothing.
float JumpHeight(float p, float pfHeight, int piJumps);

}  // namespace QMFramework::CAction

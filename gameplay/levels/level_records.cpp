/*
 * Copies level records from pointers and reads their motion curves.
 */
#include "gameplay/levels/level_records.h"

PlayerInfo::PlayerInfo(const PlayerInfo* other) {
  if (other) *this = *other;
}

BasketInfo::BasketInfo(const BasketInfo* other) {
  if (other) *this = *other;
}

ObstacleInfo::ObstacleInfo(const ObstacleInfo* other) {
  if (other) *this = *other;
}

// Speed scales time: t 4 at speed 0.5 reads the curve at 2.
float EvaluateMotionCurve(const CurvePtr& curve, double t, float speed) {
  if (!curve) return 0.0f;
  return curve->evaluate(static_cast<float>(t * static_cast<double>(speed)));
}

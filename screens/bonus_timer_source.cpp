#include "screens/bonus_timer_source.h"

namespace {
BonusTimeSource* gSource = nullptr;
}

void BonusTimeSource::Install(BonusTimeSource* pSource) { gSource = pSource; }
BonusTimeSource* BonusTimeSource::Installed() { return gSource; }

// The perk hooks of the balls: each is active for one selected ball only.
#pragma once

enum class eBallFeatures { ScoreIncrease = 0, AddTimeAndBalls = 1, AddQuickshotTime = 2, ComboShot = 3 };

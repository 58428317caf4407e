list(APPEND HV_REWARDS_SOURCES bonus/bonus_timer.cpp bonus/wait_for_bonus.cpp)

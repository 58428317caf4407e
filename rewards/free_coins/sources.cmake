list(APPEND HV_REWARDS_SOURCES free_coins/free_coins_script.cpp)

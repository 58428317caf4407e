list(APPEND HV_REWARDS_SOURCES daily/daily_rewards_g.cpp daily/daily_rewards_script.cpp)

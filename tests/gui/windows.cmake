# The analysis windows: operational, planning and the obstacle editor they share.
ped_add_test(test_operational GUI TIMEOUT 300 SOURCES test_operational.cpp windowtest.h LIBS pedshell)
ped_add_test(test_planning GUI TIMEOUT 300 SOURCES test_planning.cpp windowtest.h LIBS pedshell)
ped_add_test(test_obstacles GUI TIMEOUT 300 SOURCES test_obstacles.cpp windowtest.h LIBS pedshell)

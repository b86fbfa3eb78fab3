# The case comparison window (Chinese program only).
ped_add_test(test_compare GUI TIMEOUT 300 SOURCES test_compare.cpp windowtest.h LIBS pedcompare)

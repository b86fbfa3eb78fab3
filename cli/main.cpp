#include "cli/calc.h"

int main(int argc, char **argv)
{
    return ped::runCalc(argc, argv);
}

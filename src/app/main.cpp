#include "app/StartupMain.h"

int main(int argc, char** argv)
{
    return RunStartupSequence(argc, argv);
}

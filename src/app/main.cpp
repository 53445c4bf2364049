#include "app/StartupMain.h"
#include "util/DataPaths.h"
#include "util/ScrivelVersion.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("scrivel %s\n", kScrivelVersion);
        return 0;
    }
    CheckProgramData("scrivel");
    return RunStartupSequence(argc, argv);
}

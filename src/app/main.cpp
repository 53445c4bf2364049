#include "app/StartupMain.h"
#include "ui/ScrivMainForm.h"

int main(int argc, char** argv)
{
    // The window is made after the command line was read and the guard has passed, so it
    // takes the start-up values as they stand then.
    return RunStartupSequence(argc, argv, [] {
        return std::unique_ptr<QWidget>(std::make_unique<TScrivMainForm>().release());
    });
}

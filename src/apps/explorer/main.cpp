#include "apps/common/program.h"
#include "brand/brand_icon.h"
#include "explorer/explorer_main_window.h"

#include <QApplication>

int main(int argc, char** argv)
{
    Program program(argc, argv);
    if (const std::optional<int> status = program.finished())
        return *status;
    QApplication application(argc, argv);
    QApplication::setWindowIcon(BrandIcon::icon());
    program.installPlatform();
    program.installTranslator(application, QStringLiteral("explorer"));

    ExplorerMainWindow window;
    window.show();
    program.announce(QStringLiteral("Explorer: running"));
    return program.exec(application);
}

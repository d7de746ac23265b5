// Build tool: writes the programs' icon into an icon theme folder for the install.
// Usage: write_brand_icons <theme folder> <icon name>

#include "brand/brand_icon.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <theme folder> <icon name>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    if (!BrandIcon::writeTheme(folder, name)) {
        std::fprintf(stderr, "%s: could not write the icon %s into %s\n", argv[0], argv[2],
                     argv[1]);
        return 1;
    }
    return 0;
}

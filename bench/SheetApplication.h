#pragma once

#include "core/common/LargeAllocations.h"

#include <QGuiApplication>

#include <memory>

namespace corvela::bench {

// Benches that draw or read sheets need fonts and images but no display, and run with the memory
// settings of the programs that read sheets.
inline std::unique_ptr<QGuiApplication> sheetApplication(int& argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    auto app = std::make_unique<QGuiApplication>(argc, argv);
    keepLargeAllocations();
    return app;
}

} // namespace corvela::bench

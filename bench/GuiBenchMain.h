#pragma once

// The main of the benchmarks that paint or measure text: a Qt GUI application on the offscreen platform
// (unless another one is asked for), then the benchmarks named on the command line.

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace benchsupport {

inline int RunGuiBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace benchsupport

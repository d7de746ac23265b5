// The one main of the benchmark programs: a Qt application around Google Benchmark. Programs
// that lay out text or paint with fonts link the variant built with TAVELIN_BENCH_GUI, which
// makes a GUI application (offscreen unless told otherwise); those that make widgets link the one
// built with TAVELIN_BENCH_WIDGETS as well, which makes it a widgets application.
#ifdef TAVELIN_BENCH_WIDGETS
#include <QApplication>
#elif defined(TAVELIN_BENCH_GUI)
#include <QGuiApplication>
#else
#include <QCoreApplication>
#endif

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
#ifdef TAVELIN_BENCH_GUI
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef TAVELIN_BENCH_WIDGETS
    QApplication application(argc, argv);
#else
    QGuiApplication application(argc, argv);
#endif
#else
    QCoreApplication application(argc, argv);
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// The view-profile window shown on a profile directory of 10,000 and 100,000 files (half
// applications, half databases, a few other files and folders beside them), as View does it:
// the set-up reads both lists, the window is shown and painted, then closed again.
#include "Forms.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>

namespace {

QTemporaryDir* folder = nullptr;

QString FillDirectory(std::int64_t files) {
    const QString dir = folder->filePath(QString("profile-%1").arg(files));
    if (QDir(dir).exists()) return dir;
    QDir().mkpath(dir);
    for (std::int64_t i = 0; i < files; ++i) {
        const char* ext = i % 2 == 0 ? ".prc" : ".PDB";
        std::ofstream((dir + QString("/Database%1").arg(i) + ext).toStdString());
    }
    for (int i = 0; i < 10; ++i) {
        std::ofstream((dir + QString("/notes%1.txt").arg(i)).toStdString());
        QDir(dir).mkdir(QString("folder%1.prc").arg(i));
    }
    return dir;
}

void ViewProfile(benchmark::State& state) {
    ViewDir = ShortString(FillDirectory(state.range(0)));
    for (auto _ : state) {
        Form3->Show();
        QApplication::processEvents(); // the first paint of both lists
        Form3->Close();
        QApplication::processEvents();
    }
    const qsizetype shown = Form3->PrcList->Items().Count() + Form3->PdbList->Items().Count();
    if (shown != state.range(0)) state.SkipWithError("wrong number of files listed");
    state.SetComplexityN(state.range(0));
}

BENCHMARK(ViewProfile)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    TApplication app; // Brevo's forms as its main creates them; Form1 is the main window
    app.CreateForm(Form1);
    app.CreateForm(Form2);
    app.CreateForm(Form3);
    app.Start();
    QTemporaryDir dir;
    folder = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

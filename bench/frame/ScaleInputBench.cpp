// The main frame's scale input: 100,000 bytes (weights ended by CR LF) sent one message per byte
// from a worker thread, as the serial port's thread sends them, to the frame on the UI thread.
#include <benchmark/benchmark.h>
#include <glog/logging.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <filesystem>
#include <string>
#include <thread>

#include "LoomdeskApp.h"
#include "MainFrm.h"
#include "Screenshot.h"
#include "WinMessages.h"

namespace {

void BM_ScaleBytesFromAWorker(benchmark::State& state) {
  loom::ui::testing::TestApplication();
  // Logging as the program has it by default: the error log only.
  if (!google::IsGoogleLoggingInitialized()) google::InitGoogleLogging("scale_input_bench");
  for (int severity = google::GLOG_INFO; severity <= google::GLOG_FATAL; ++severity)
    google::SetLogDestination(severity, "");
  FLAGS_stderrthreshold = google::GLOG_ERROR;
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("loom_scale_bench_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "用户文件" / "订单");
  theApp().InitPaths(CString((root / "bin" / "x" / "Loomdesk").string().c_str()), CString(root.string().c_str()));
  theApp().m_sysSet.m_serial.nPort = 1;
  theApp().m_sysSet.m_serial.strWeightUnit = u"g";
  theApp().m_sysSet.sys_AudioTip = 0;
  CMainFrame frame;
  frame.CreateFrame();
  CStatic display;
  display.Create(u"", WS_CHILD, CRect(0, 0, 80, 20), &frame, 4711);
  frame.SetScaleDisplay(display.m_hWnd, u"0", u"斤");
  const std::string weight = "1250.5\r\n";
  constexpr int kBytes = 100000;
  for (auto _ : state) {
    // The UI thread runs its event loop, as the program's does, until the worker is through.
    QEventLoop loop;
    std::thread worker([&] {
      for (int i = 0; i < kBytes; ++i)
        ::SendMessage(frame.m_hWnd, UM_SERIAL_CHAR, static_cast<unsigned char>(weight[i % weight.size()]), 1);
      QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    loop.exec();
    worker.join();
  }
  state.counters["bytes/s"] =
      benchmark::Counter(static_cast<double>(kBytes) * state.iterations(), benchmark::Counter::kIsRate);
  frame.ScalePort().ClosePort();
  display.DestroyWindow();
  frame.DestroyWindow();
  std::filesystem::remove_all(root);
}
BENCHMARK(BM_ScaleBytesFromAWorker)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();

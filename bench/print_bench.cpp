// The printed page of a reading as PDF bytes, against its anchor: a PDF page
// holding one line in each of the page's two faces, so that making the
// document and embedding the faces' glyphs is in both, and the difference is
// the page's layout, drawing and the rest of its glyphs. Also the page with a
// note that runs on to the second page, and the layout alone (the page count).

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <chrono>

#include "print/pdf_file.h"
#include "print/reading_page.h"
#include "qt_text/qt_text.h"
#include "session/headless_reading.h"

namespace qelvora {
namespace {

using namespace std::chrono;

PrintedReading Page() {
  Result<HeadlessReading, Stop> reading = RunReading({MomentFromWall(Zone(), local_days{2023y / April / 5} + hours{23} + minutes{7} + seconds{9}), std::nullopt});
  reading->sheet.SetQuestion(u"問工作的去留");
  return PrintedReadingOf(reading->sheet, reading->reading);
}

void BM_PdfPage(benchmark::State& state) {
  const PrintedReading page = Page();
  for (auto _ : state) benchmark::DoNotOptimize(PdfOf(page));
}
BENCHMARK(BM_PdfPage)->Unit(benchmark::kMillisecond);

void BM_PdfTwoPagesWithANote(benchmark::State& state) {
  PrintedReading page = Page();
  for (int i = 0; i < 40; ++i) page.note += u"三月後轉職，新工作順利，與所占相合。\n";
  for (auto _ : state) benchmark::DoNotOptimize(PdfOf(page));
}
BENCHMARK(BM_PdfTwoPagesWithANote)->Unit(benchmark::kMillisecond);

void BM_PageLayoutAlone(benchmark::State& state) {
  const PrintedReading page = Page();
  QBuffer buffer;
  QPdfWriter device(&buffer);
  device.setPageLayout(ReadingPageLayout());
  for (auto _ : state) benchmark::DoNotOptimize(ReadingPageCount(page, device));
}
BENCHMARK(BM_PageLayoutAlone)->Unit(benchmark::kMillisecond);

// The anchor.
void BM_PdfOfTwoLines(benchmark::State& state) {
  for (auto _ : state) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
      QPdfWriter writer(&buffer);
      writer.setResolution(1200);
      writer.setPageLayout(ReadingPageLayout());
      QPainter painter(&writer);
      for (const auto& [faces, y] : {std::pair{MingFaces(), 400}, std::pair{KaiFaces(), 800}}) {
        QFont font;
        font.setFamilies(faces);
        font.setPointSizeF(10.5);
        painter.setFont(font);
        painter.drawText(QPointF(0, y), QStringLiteral("本卦風水渙"));
      }
    }
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_PdfOfTwoLines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qelvora

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

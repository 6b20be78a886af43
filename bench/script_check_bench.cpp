// The maker's tool's strict XML check of a script, on about 2 MB of generated script laid out
// three ways: one element per line (as people write), everything on one line (as generators
// often write) and the same elements nested inside each other. Each layout should cost about what
// the first does: every element and attribute is located by line and column, and a cost that grows
// with the line's length or the depth would show here as a ratio far above 1. Prints figures;
// asserts nothing.
#include <cstdio>
#include <string>

#include "bench/bench_timer.h"
#include "tools/setupkit/xml_well_formed.h"

namespace {

enum class Layout { LinePerElement, OneLine, Nested };

std::string GenerateScript(size_t target_size, Layout layout) {
  const std::string line_break = layout == Layout::LinePerElement ? "\r\n" : "";
  std::string script = "<Install><product><Components>" + line_break;
  std::string closing;
  for (int file = 0; script.size() < target_size; ++file) {
    const std::string number = std::to_string(file);
    script += "<File name=\"$DEST\\sub\\file" + number + ".dll\" size=\"" + number +
              "\" flags='a&amp;b'>file" + number + ".dll";
    if (layout == Layout::Nested) {
      closing += "</File>";
    } else {
      script += "</File>" + line_break;
    }
  }
  return script + closing + "</Components></product></Install>" + line_break;
}

double MedianCheckSeconds(int repetitions, const std::string& script) {
  return bench::MedianSeconds(repetitions, [&] {
    TXmlElement root;
    const bool well_formed = !ReadWellFormedXml(script, root).has_value();
    bench::KeepAlive(well_formed ? root.Children.size() : 0);
  });
}

}  // namespace

int main(int argc, char** argv) {
  const bool smoke = bench::IsSmokeRun(argc, argv);
  const int repetitions = smoke ? 1 : 5;
  const size_t size = smoke ? (64u << 10) : (2u << 20);

  const std::string lines = GenerateScript(size, Layout::LinePerElement);
  const std::string one_line = GenerateScript(size, Layout::OneLine);
  const std::string nested = GenerateScript(size, Layout::Nested);
  const double baseline = MedianCheckSeconds(repetitions, lines);
  const double on_one_line = MedianCheckSeconds(repetitions, one_line);
  const double in_each_other = MedianCheckSeconds(repetitions, nested);

  const auto mebibytes = [](const std::string& text) {
    return static_cast<double>(text.size()) / (1 << 20);
  };
  std::printf("script: %.2f MiB, median of %d runs\n", mebibytes(lines), repetitions);
  std::printf("one element per line   %8.1f MiB/s\n", mebibytes(lines) / baseline);
  std::printf("all on one line        %8.1f MiB/s\n", mebibytes(one_line) / on_one_line);
  std::printf("nested in each other   %8.1f MiB/s\n", mebibytes(nested) / in_each_other);
  std::printf("one line relative to one element per line: %.3fx the time\n",
              on_one_line / baseline);
  std::printf("nested relative to one element per line: %.3fx the time\n",
              in_each_other / baseline);
  return 0;
}

/*
 * Carries each file from disk to the queue, holding one file in memory at a time. Laid-out modes
 * set up one drawing context, its font and its line height before the first file and reuse them
 * for all documents; raw modes open the printer anew for each file. Helpers only return false on
 * failure, leaving the code in the last error, and print_files passes it to fail_and_report.
 */
#include "spoolsend/print_files.h"

#include "spoolsend/messages.h"
#include "spoolsend/print_font.h"
#include "spoolsend/print_text.h"

namespace {

bool is_laid_out(PrintMode mode) { return mode == MODE_FONT_SELECT || mode == MODE_QUEUE_DEFAULT; }

// One raw job: the block's bytes unchanged in one write, under the document
// name that the caller gives (the run's first file).
bool send_raw_job(const char* queue, const char* document_name, const FileBlock& block) {
  HANDLE opened = nullptr;
  if (!OpenPrinterA(const_cast<char*>(queue), &opened, nullptr)) return false;
  PrinterHandle printer(opened);

  DOC_INFO_1A doc{};
  doc.pDocName = const_cast<char*>(document_name);
  if (StartDocPrinterA(printer.get(), 1, reinterpret_cast<BYTE*>(&doc)) == 0) return false;
  DWORD written = 0;
  if (!WritePrinter(printer.get(), block.bytes.get(), static_cast<DWORD>(block.size), &written)) {
    return false;
  }
  if (!EndDocPrinter(printer.get())) return false;
  // Giving up ownership first keeps the handle from being closed twice, and lets a failed close
  // count as a failed job.
  return ClosePrinter(printer.release()) != FALSE;
}

// One laid-out document named after its file.
bool send_document(HDC context, const char* document_name, const FileBlock& block,
                   int line_height) {
  DOCINFOA doc{};
  doc.cbSize = sizeof doc;
  doc.lpszDocName = document_name;
  doc.lpszOutput = nullptr;
  if (StartDocA(context, &doc) <= 0) return false;
  if (!print_text(context, block.bytes.get(), block.bytes_read, line_height)) return false;
  return EndDoc(context) > 0;
}

}  // namespace

int fail_and_report(PrinterDc* context, FileBlock* block) {
  // Cleaning up may itself change the last error, which report_system_error reads afterwards, so
  // the failed call's code has to survive these steps.
  keeping_last_error([&] {
    if (block) *block = {};
    if (context) context->reset();
  });
  return report_system_error();
}

int print_files(PrintMode mode, const char* queue, int count, const FileNameTable& table) {
  const bool laid_out = is_laid_out(mode);
  PrinterDc context;
  FontHandle chosen_font;
  HGDIOBJ previous_font = nullptr;
  int line_height = 0;

  if (laid_out) {
    context.reset(CreateDCA("WINSPOOL", queue, nullptr, nullptr));
    if (!context) return fail_and_report(nullptr, nullptr);
    if (mode == MODE_FONT_SELECT) {
      // Cancel leaves the device's default font, and nothing is reported.
      chosen_font.reset(choose_print_font(context.get()));
      if (chosen_font) {
        previous_font = SelectObject(context.get(), chosen_font.get());
        if (!previous_font || previous_font == HGDI_ERROR) return fail_and_report(&context, nullptr);
      }
    }
    TEXTMETRICA metrics{};
    if (!GetTextMetricsA(context.get(), &metrics)) return fail_and_report(&context, nullptr);
    // The distance between baselines: a height of 100 with external leading of 4 moves each line
    // down by 104 device units.
    line_height = metrics.tmHeight + metrics.tmExternalLeading;
  }

  for (int i = 0; i < count; ++i) {
    // Declared inside the loop, so a file's memory is given back before the next file is read.
    FileBlock block;
    if (!read_file_block(table[i], block)) return fail_and_report(nullptr, &block);
    if (laid_out) {
      if (!send_document(context.get(), table[i], block, line_height)) {
        return fail_and_report(&context, &block);
      }
    } else if (!send_raw_job(queue, table[0], block)) {
      return fail_and_report(nullptr, &block);
    }
  }

  // GDI does not delete a font properly while it is selected into a context, so the earlier font
  // goes back in before the chosen one is freed, and the context goes last.
  if (chosen_font) {
    SelectObject(context.get(), previous_font);
    chosen_font.reset();
  }
  context.reset();
  return 1;
}

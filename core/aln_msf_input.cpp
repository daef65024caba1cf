// The interleaved input formats: the own alignment format and GCG/MSF.
//
// 1. Walking the blocks of an interleaved file
// 2. The own alignment format
// 3. GCG/MSF

#include "core/aln_msf_input.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/messages.h"
#include "core/sequence_file.h"
#include "core/sequence_store.h"
#include "core/settings.h"

// ===========================================================================
// 1. Walking the blocks of an interleaved file
// ===========================================================================

namespace {

// The kinds of block a file's runs were found for.
constexpr int ALN_BLOCKS = 1;
constexpr int MSF_BLOCKS = 2;

// The blocks of the file from line index start on: the runs of consecutive lines
// for which in_block holds, as found once per file and kind of block (both
// passes ask for every record in turn, so walking the whole file for each one
// would take time in the square of the number of sequences).
template <typename InBlock>
const std::vector<SequenceFile::BlockRun>& block_runs(std::size_t start, int kind, InBlock in_block) {
  SequenceFile& f = sequence_file;
  if (f.block_kind == kind && f.block_start == start) return f.block_runs;
  f.block_runs.clear();
  f.block_kind = kind;
  f.block_start = start;
  std::size_t k = start;
  while (k < f.lines.size()) {
    while (k < f.lines.size() && !in_block(f.lines[k])) ++k;
    if (k == f.lines.size()) break;
    SequenceFile::BlockRun run{k, 0};
    while (k < f.lines.size() && in_block(f.lines[k])) {
      ++run.count;
      ++k;
    }
    f.block_runs.push_back(run);
  }
  return f.block_runs;
}

// Leaves the file position and the line number where reading line index stop
// line by line (to the end of the file when stop is past it) would leave them.
void read_up_to(std::size_t start, std::size_t stop) {
  const std::size_t size = sequence_file.lines.size();
  if (start >= size) {
    sequence_file.next = start;
    return;
  }
  if (stop >= size) {
    sequence_file.next = size;
    input_line_number = static_cast<int>(size);
  } else {
    sequence_file.next = stop + 1;
    input_line_number = static_cast<int>(stop) + 1;
  }
}

// Every record is made of the k-th line of every block. From line index start
// on, calls take(line) with the k-th line of each block; in_block (of the given
// kind) tells the lines of a block from the lines between blocks. A block with
// fewer than k lines gives nothing for record k (its line k would be a line
// between blocks). False as soon as take fails; input_line_number is the number
// of the line given to take.
template <typename InBlock, typename Take>
bool for_each_block_line(std::size_t start, int kind, int k, InBlock in_block, Take take) {
  for (const SequenceFile::BlockRun& run : block_runs(start, kind, in_block)) {
    if (k < 1 || run.count < static_cast<std::size_t>(k)) continue;
    const std::size_t index = run.first + static_cast<std::size_t>(k) - 1;
    read_up_to(start, index);
    if (!take(sequence_file.lines[index])) return false;
  }
  read_up_to(start, sequence_file.lines.size());
  return true;
}

// The number of lines of the first block from line index start on (0 when the
// file has no block).
template <typename InBlock>
int first_block_size(std::size_t start, int kind, InBlock in_block) {
  const std::vector<SequenceFile::BlockRun>& runs = block_runs(start, kind, in_block);
  if (runs.empty()) {
    read_up_to(start, sequence_file.lines.size());
    return 0;
  }
  read_up_to(start, runs[0].first + runs[0].count);
  return static_cast<int>(runs[0].count);
}

bool collect(const std::string& text, std::size_t from) {
  if (from >= text.size()) return true;
  return collect_alphabet_words(text.c_str() + from, 0) >= 0;
}

// The name token of a sequence line: at most 30 characters, cleaned.
std::string block_line_name(const std::string& token) {
  return clean_name(token.substr(0, MAX_NAME_LENGTH));
}

// ===========================================================================
// 2. The own alignment format
// ===========================================================================

bool aln_block_line(const std::string& line) {
  return !is_aln_filler_line(line);
}

}  // namespace

std::size_t aln_start() {
  return sequence_file.header_line + 1;
}

bool is_aln_filler_line(const std::string& line) {
  if (!line.empty() && line[0] == '!') return true;
  for (char c : line) {
    unsigned char u = static_cast<unsigned char>(c);
    if (!std::isdigit(u) && !std::isspace(u) && c != '#' && c != '*' && c != ':' && c != '.') return false;
  }
  return true;
}

int count_aln_records(bool append) {
  const int n = first_block_size(aln_start(), ALN_BLOCKS, aln_block_line);
  if (n == 0) return 0;
  if (!append) reset_alphabet();
  for (int k = 1; k <= n; ++k) {
    // The sequence text is the second token of the line; a residue count
    // after it is not sequence.
    bool ok = for_each_block_line(aln_start(), ALN_BLOCKS, k, aln_block_line,
                                  [](const std::string& line) { return collect(second_token(line, 0), 0); });
    if (!ok) return -1;
  }
  return n;
}

int read_aln_record(SequenceRecord& record, int k) {
  clear_record(record);
  bool found = false;
  bool ok = for_each_block_line(aln_start(), ALN_BLOCKS, k, aln_block_line, [&](const std::string& line) {
    found = true;
    std::size_t after_name = 0;
    record.name = block_line_name(first_token(line, 0, &after_name));
    return parse_word_line(first_token(line, after_name).c_str(), record);
  });
  if (!ok) return -1;
  return found ? 1 : 0;
}

// ===========================================================================
// 3. GCG/MSF
// ===========================================================================

namespace {

bool msf_block_line(const std::string& line) {
  return !is_blank_or_ruler_line(line.c_str());
}

// The index of the first line after the "//" line that ends the header, or
// false when there is none. Looked for once per file: the header names every
// sequence, and every record asks.
bool msf_start(std::size_t& start) {
  SequenceFile& f = sequence_file;
  if (!f.msf_start_known) {
    f.msf_start_known = true;
    f.msf_start = 0;
    for (std::size_t k = 0; k < f.lines.size(); ++k) {
      if (starts_with(f.lines[k].c_str(), "//")) {
        f.msf_start = k + 1;
        break;
      }
    }
  }
  if (f.msf_start == 0) {
    read_up_to(0, f.lines.size());
    return false;
  }
  read_up_to(0, f.msf_start - 1);
  start = f.msf_start;
  return true;
}

}  // namespace

int count_msf_records(bool append) {
  std::size_t start = 0;
  if (!msf_start(start)) return 0;
  const int n = first_block_size(start, MSF_BLOCKS, msf_block_line);
  if (n == 0) return 0;
  if (!append) reset_alphabet();
  for (int k = 1; k <= n; ++k) {
    bool ok = for_each_block_line(start, MSF_BLOCKS, k, msf_block_line, [](const std::string& line) {
      std::size_t after_name = 0;
      first_token(line, 0, &after_name);
      return collect(line, after_name);
    });
    if (!ok) return -1;
  }
  return n;
}

int read_msf_record(SequenceRecord& record, int k) {
  clear_record(record);
  std::size_t start = 0;
  if (!msf_start(start)) return 0;
  bool found = false;
  bool ok = for_each_block_line(start, MSF_BLOCKS, k, msf_block_line, [&](const std::string& line) {
    found = true;
    std::size_t after_name = 0;
    record.name = block_line_name(first_token(line, 0, &after_name));
    return parse_word_line(line.c_str() + after_name, record);
  });
  if (!ok) return -1;
  return found ? 1 : 0;
}

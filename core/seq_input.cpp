// Reading sequence files: format detection, the five sequential formats and the
// two passes (counting with the alphabet, then reading the records). The file's
// lines and the word and name helpers are in core/sequence_file.h, the own
// alignment format and GCG/MSF in core/aln_msf_input.h.
//
// 1. Line tests and format names
// 2. Detecting the format and counting the sequential formats
// 3. Reading one sequential record
// 4. Reading a file

#include "core/seq_input.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <unordered_map>

#include "core/aln_msf_input.h"
#include "core/gap_mask_input.h"
#include "core/messages.h"
#include "core/sequence_file.h"
#include "core/sequence_store.h"
#include "core/settings.h"

int input_format = FORMAT_UNKNOWN;

// ===========================================================================
// 1. Line tests and format names
// ===========================================================================

namespace {

// The line a sequential record search starts from: records read straight
// through the file, and a line that ends one record may begin the next.
std::size_t record_line = 0;

bool ends_with_two_dots(const std::string& line) {
  std::size_t n = line.size();
  return n >= 2 && line[n - 1] == '.' && line[n - 2] == '.';
}

// Collects the alphabet from text (a whole line or the part of one).
bool collect(const std::string& text) {
  return collect_alphabet_words(text.c_str(), 0) >= 0;
}

}  // namespace

const char* format_name(int format) {
  switch (format) {
    case FORMAT_EMBL: return "EMBL/Swiss-Prot";
    case FORMAT_PIR: return "PIR";
    case FORMAT_PEARSON: return "Pearson";
    case FORMAT_GDE: return "GDE";
    case FORMAT_ALN: return "Tambril";
    case FORMAT_MSF: return "Pileup/MSF";
    case FORMAT_RSF: return "RSF";
    default: return "unknown";
  }
}

// ===========================================================================
// 2. Detecting the format and counting the sequential formats
// ===========================================================================

namespace {

// Each counter is called with the file positioned after the detection line and
// returns the number of records, or -1 when a line failed in the alphabet.

// One record per "ID" line; the words come from the lines after each "SQ" line
// (the SQ line itself is a summary, not sequence).
int count_embl_records(bool append) {
  int count = 1;  // the detection line
  while (const std::string* line = next_input_line()) {
    if (starts_with(line->c_str(), "ID")) ++count;
  }
  if (!append) reset_alphabet();
  rewind_sequence_file();
  bool in_sequence = false;
  while (const std::string* line = next_input_line()) {
    if (starts_with(line->c_str(), "ID")) {
      in_sequence = false;
    } else if (starts_with(line->c_str(), "SQ")) {
      in_sequence = true;
    } else if (in_sequence && !ends_with_two_dots(*line) && !is_blank_or_ruler_line(line->c_str())) {
      if (!collect(*line)) return -1;
    }
  }
  return count;
}

// An entry counts when a line holding '*' ends its sequence before the next '>'
// line. The '*' is looked for after the title line only: a title may well hold
// one, and taking it for the end marker would let the reader run on into the
// next entry.
int count_pir_records(bool append) {
  static const char* const first_missing = "PIR format sequence end marker '*'\nmissing for one or more sequences.";
  static const char* const later_missing = "PIR format sequence end marker '*' missing for one or more sequences.";
  int count = 0;
  bool first_entry = true;
  bool title_pending = true;  // the detection line opened the first entry
  bool ended = false;
  while (const std::string* line = next_input_line()) {
    if ((*line)[0] == '>') {
      if (!ended) {
        show_error("%s", first_entry ? first_missing : later_missing);
        return 0;
      }
      first_entry = false;
      title_pending = true;
      ended = false;
    } else if (title_pending) {
      title_pending = false;
    } else if (!ended && line->find('*') != std::string::npos) {
      ended = true;
      ++count;
    }
  }
  // A last entry that reaches the end without '*' is not counted; the first
  // entry must have its marker.
  if (first_entry && !ended) {
    show_error("%s", first_missing);
    return 0;
  }
  if (!append) reset_alphabet();
  rewind_sequence_file();
  enum { OUTSIDE, TITLE, SEQUENCE } state = OUTSIDE;
  while (const std::string* line = next_input_line()) {
    if ((*line)[0] == '>') {
      state = TITLE;
    } else if (state == TITLE) {
      state = SEQUENCE;
    } else if (state == SEQUENCE) {
      std::size_t star = line->find('*');
      if (star != std::string::npos) {
        if (!collect(line->substr(0, star))) return -1;
        state = OUTSIDE;
      } else if (!collect(*line)) {
        return -1;
      }
    }
  }
  return count;
}

int count_pearson_records(bool append) {
  int count = 1;
  while (const std::string* line = next_input_line()) {
    if ((*line)[0] == '>') ++count;
  }
  if (!append) reset_alphabet();
  rewind_sequence_file();
  bool in_entry = false;
  while (const std::string* line = next_input_line()) {
    if ((*line)[0] == '>') {
      in_entry = true;
    } else if (in_entry && !collect(*line)) {
      return -1;
    }
  }
  return count;
}

bool opens_gde_entry(const std::string& line) {
  return line[0] == '%' || line[0] == '#' || line[0] == '"';
}

// Only '%' entries are sequences; '#' and '"' entries (masks among them) are not.
int count_gde_records(bool append) {
  const std::string& header = sequence_file.lines[sequence_file.header_line];
  int count = header[0] == '%' ? 1 : 0;
  while (const std::string* line = next_input_line()) {
    if ((*line)[0] == '%') ++count;
  }
  if (!append) reset_alphabet();
  rewind_sequence_file();
  bool in_sequence = false;
  while (const std::string* line = next_input_line()) {
    if (opens_gde_entry(*line)) {
      in_sequence = (*line)[0] == '%';
    } else if (in_sequence && !collect(*line)) {
      return -1;
    }
  }
  return count;
}

// Records are the '{' lines after the header, which ends at the first line
// ending in "..".
int count_rsf_records(bool append) {
  rewind_sequence_file();
  const std::string* line;
  while ((line = next_input_line()) != nullptr && !ends_with_two_dots(*line)) {
  }
  int count = 0;
  while ((line = next_input_line()) != nullptr) {
    if ((*line)[0] == '{') ++count;
  }
  if (count == 0) return 0;
  if (!append) reset_alphabet();
  rewind_sequence_file();
  bool in_sequence = false;
  while ((line = next_input_line()) != nullptr) {
    if (in_sequence) {
      if ((*line)[0] == '}') {
        in_sequence = false;
      } else if (!collect(*line)) {
        return -1;
      }
    } else if (first_word_is(line->c_str(), "sequence")) {
      in_sequence = true;
    }
  }
  return count;
}

// Sets input_format from the first line that is not blank or a ruler, calls its
// counter and stores the number of records in count (0 for an unknown format,
// -1 when a line failed); the alphabet is then built and the file rewound.
void detect_format_and_count(int& count, bool append) {
  count = 0;
  input_format = FORMAT_UNKNOWN;
  rewind_sequence_file();
  const std::string* line = nullptr;
  while ((line = next_input_line()) != nullptr && is_blank_or_ruler_line(line->c_str())) {
  }
  if (line == nullptr) return;  // an empty file, or only blank and ruler lines
  sequence_file.header_line = sequence_file.next - 1;

  std::string head = *line;
  while (!head.empty() && (static_cast<unsigned char>(head.back()) <= ' ' || head.back() == 0x7f)) head.pop_back();
  // Only the first 7 characters are case-folded: longer keywords must match
  // exactly beyond them, and "MSF" must be in capitals.
  for (std::size_t k = 0; k < head.size() && k < 7; ++k) {
    head[k] = static_cast<char>(std::toupper(static_cast<unsigned char>(head[k])));
  }
  const char* h = head.c_str();
  if (starts_with(h, "ID")) {
    input_format = FORMAT_EMBL;
  } else if (starts_with(h, "TAMBRIL")) {
    input_format = FORMAT_ALN;
  } else if (starts_with(h, "PILEUP") || starts_with(h, "!!AA_MULTIPLE_ALIGNMENT") ||
             starts_with(h, "!!NA_MULTIPLE_ALIGNMENT") ||
             (head.find("MSF") != std::string::npos && ends_with_two_dots(head))) {
    input_format = FORMAT_MSF;
  } else if (starts_with(h, "!!RICH_SEQUENCE")) {
    input_format = FORMAT_RSF;
  } else if (h[0] == '>') {
    input_format = (head.size() > 3 && h[3] == ';') ? FORMAT_PIR : FORMAT_PEARSON;
  } else if (h[0] == '"' || h[0] == '%' || h[0] == '#') {
    input_format = FORMAT_GDE;
  } else {
    return;
  }

  switch (input_format) {
    case FORMAT_EMBL: count = count_embl_records(append); break;
    case FORMAT_PIR: count = count_pir_records(append); break;
    case FORMAT_PEARSON: count = count_pearson_records(append); break;
    case FORMAT_GDE: count = count_gde_records(append); break;
    case FORMAT_ALN: count = count_aln_records(append); break;
    case FORMAT_MSF: count = count_msf_records(append); break;
    case FORMAT_RSF: count = count_rsf_records(append); break;
    default: break;
  }
  if (count > 0) rewind_sequence_file();
}

// ===========================================================================
// 3. Reading one sequential record
// ===========================================================================

// The line at the record position, or null at the end of the file; the line
// number follows it for messages.
const std::string* line_at(std::size_t index) {
  if (index >= sequence_file.lines.size()) return nullptr;
  input_line_number = static_cast<int>(index) + 1;
  return &sequence_file.lines[index];
}

// Moves the record position to the next line for which test holds, from the
// current line on. False at the end of the file.
template <typename Test>
bool find_line(Test test) {
  while (const std::string* line = line_at(record_line)) {
    if (test(*line)) return true;
    ++record_line;
  }
  return false;
}

// From column `from` skip blanks and take at most 30 characters up to the first
// blank (EMBL, Pearson and RSF names).
std::string name_token(const std::string& line, std::size_t from) {
  std::string name = from < line.size() ? first_token(line, from) : std::string();
  return clean_name(name.substr(0, MAX_NAME_LENGTH));
}

int read_embl_record(SequenceRecord& record) {
  if (!find_line([](const std::string& l) { return starts_with(l.c_str(), "ID"); })) return 0;
  record.name = name_token(sequence_file.lines[record_line], 5);
  ++record_line;
  // An entry without an SQ line is returned empty rather than taking the next
  // entry's sequence under its own name.
  for (;;) {
    const std::string* line = line_at(record_line);
    if (line == nullptr) return 0;
    if (starts_with(line->c_str(), "SQ")) break;
    if (starts_with(line->c_str(), "ID")) return 1;
    ++record_line;
  }
  ++record_line;
  while (const std::string* line = line_at(record_line)) {
    if (starts_with(line->c_str(), "ID")) break;  // it begins the next record
    ++record_line;
    if (starts_with(line->c_str(), "//")) break;
    if (ends_with_two_dots(*line)) continue;
    if (!parse_word_line(line->c_str(), record)) return -1;
  }
  return 1;
}

int read_pir_record(SequenceRecord& record) {
  if (!find_line([](const std::string& l) { return l[0] == '>'; })) return 0;
  const std::string& header = sequence_file.lines[record_line];
  std::size_t p = 4;
  while (p < header.size() && is_white_space(header[p])) ++p;
  record.name = clean_name(p < header.size() ? header.substr(p, MAX_NAME_LENGTH) : std::string());
  ++record_line;
  if (const std::string* title = line_at(record_line)) {
    record.title = title->substr(0, MAX_TITLE_LENGTH);
    ++record_line;
  }
  while (const std::string* line = line_at(record_line)) {
    ++record_line;
    std::size_t star = line->find('*');
    if (star != std::string::npos) {
      if (!parse_word_line(line->substr(0, star).c_str(), record)) return -1;
      break;
    }
    if (!parse_word_line(line->c_str(), record)) return -1;
  }
  return 1;
}

int read_pearson_record(SequenceRecord& record) {
  if (!find_line([](const std::string& l) { return l[0] == '>'; })) return 0;
  record.name = name_token(sequence_file.lines[record_line], 1);
  ++record_line;
  while (const std::string* line = line_at(record_line)) {
    if ((*line)[0] == '>') break;
    ++record_line;
    if (!parse_word_line(line->c_str(), record)) return -1;
  }
  return 1;
}

int read_gde_record(SequenceRecord& record) {
  if (!find_line([](const std::string& l) { return l[0] == '%'; })) return 0;
  record.name = clean_gde_name(sequence_file.lines[record_line].substr(1, MAX_NAME_LENGTH));
  ++record_line;
  while (const std::string* line = line_at(record_line)) {
    if (opens_gde_entry(*line)) break;
    ++record_line;
    if (!parse_word_line(line->c_str(), record)) return -1;
  }
  return 1;
}

int read_rsf_record(SequenceRecord& record) {
  if (!find_line([](const std::string& l) { return l[0] == '{'; })) return 0;
  if (!find_line([](const std::string& l) { return first_word_is(l.c_str(), "name"); })) return 0;
  record.name = name_token(sequence_file.lines[record_line], 5);
  if (!find_line([](const std::string& l) { return first_word_is(l.c_str(), "sequence"); })) return 0;
  ++record_line;
  while (const std::string* line = line_at(record_line)) {
    if ((*line)[0] == '}') break;
    ++record_line;
    if (!parse_word_line(line->c_str(), record)) return -1;
  }
  return 1;
}

// Reads the next record of the sequential formats from the record position:
// 1 with the record filled, 0 when there is none, -1 after a reported error.
int read_sequential_record(SequenceRecord& record) {
  clear_record(record);
  switch (input_format) {
    case FORMAT_EMBL: return read_embl_record(record);
    case FORMAT_PIR: return read_pir_record(record);
    case FORMAT_PEARSON: return read_pearson_record(record);
    case FORMAT_GDE: return read_gde_record(record);
    case FORMAT_RSF: return read_rsf_record(record);
    default: return 0;
  }
}

// ===========================================================================
// 4. Reading a file
// ===========================================================================

// What a failed read must leave exactly as it was (the store itself is not
// touched until the read has succeeded).
struct ReaderState {
  std::vector<ResidueWord> words;
  int word_count;
  int new_gap, input_gap, gap_open, gap_extend;
  int format;
};

ReaderState save_reader_state() {
  return ReaderState{residue_words,  residue_word_count, new_gap_code, input_gap_code,
                     gap_open_column, gap_extend_column, input_format};
}

void restore_reader_state(ReaderState& saved) {
  residue_words.swap(saved.words);
  residue_word_count = saved.word_count;
  new_gap_code = saved.new_gap;
  input_gap_code = saved.input_gap;
  gap_open_column = saved.gap_open;
  gap_extend_column = saved.gap_extend;
  input_format = saved.format;
}

// Puts the records into the store as sequences first.. (replacing the store
// when first is 1, growing it otherwise).
void store_records(std::vector<SequenceRecord>& records, int first, int old_new_gap, int old_input_gap) {
  const int count = static_cast<int>(records.size());
  max_aln_length = 0;
  if (first == 1) {
    max_name_length = 0;
    free_sequence_store(seq_count);
    alloc_sequence_store(count);
  } else {
    grow_sequence_store(first, count);
    move_store_gap_codes(1, first - 1, old_new_gap, old_input_gap);
  }
  for (int i = 1; i < first; ++i) {
    max_aln_length = std::max(max_aln_length, seq_lengths[i]);
    max_name_length = std::max(max_name_length, static_cast<int>(seq_names[i].size()));
  }
  for (int k = 0; k < count; ++k) {
    const int i = first + k;
    SequenceRecord& record = records[k];
    output_index[i] = i;
    seq_lengths[i] = record.length();
    seq_names[i] = record.name;
    seq_titles[i] = record.title;
    record.codes.push_back(SEQ_END_CODE);
    seq_codes[i].swap(record.codes);
    max_aln_length = std::max(max_aln_length, seq_lengths[i]);
  }
  max_aln_length *= 2;
}

}  // namespace

int read_sequence_file(int first, bool append) {
  if (infile.empty()) return -1;
  if (first < 1) first = 1;
  if (!load_sequence_file(infile)) {
    show_error("Could not open sequence file %s", infile.c_str());
    return -1;
  }
  // A NUL byte would end every line it is in for the word scanners, dropping the
  // rest of the line without a word said: the file is no text file.
  for (std::size_t k = 0; k < sequence_file.lines.size(); ++k) {
    if (sequence_file.lines[k].find('\0') != std::string::npos) {
      sequence_file = SequenceFile();
      show_error("Wrong format in line number: %d\nThe line holds a NUL byte: not a text file\n",
                 static_cast<int>(k) + 1);
      return -1;
    }
  }
  ReaderState saved = save_reader_state();
  auto fail = [&saved](int result) {
    restore_reader_state(saved);
    sequence_file = SequenceFile();
    return result;
  };

  int count = 0;
  detect_format_and_count(count, append);
  if (count <= 0) return fail(count);
  if (residue_word_count == 0) return fail(0);
  show_info("Sequence format is %s", format_name(input_format));
  set_gap_codes();

  // Read every record aside; the store changes only once the file is accepted.
  std::vector<SequenceRecord> records;
  record_line = 0;
  for (int k = 1; k <= count; ++k) {
    SequenceRecord record;
    int got;
    if (input_format == FORMAT_ALN) {
      got = read_aln_record(record, k);
    } else if (input_format == FORMAT_MSF) {
      got = read_msf_record(record, k);
    } else {
      got = read_sequential_record(record);
    }
    if (got < 0) return fail(-1);
    if (got == 0) break;  // fewer records than counted: keep those read
    records.push_back(std::move(record));
  }
  if (records.empty()) return fail(0);
  count = static_cast<int>(records.size());

  // Names are significant to 30 characters, old sequences included. The name
  // reported is the first one that a later name repeats; a table of the names
  // seen finds it without comparing every pair (sets of 100,000 sequences).
  const int old_last = std::min(first - 1, static_cast<int>(seq_names.size()) - 1);
  std::vector<const std::string*> names;
  for (int i = 1; i <= old_last; ++i) names.push_back(&seq_names[i]);
  for (const SequenceRecord& record : records) names.push_back(&record.name);
  std::unordered_map<std::string, std::size_t> first_with_key;
  std::size_t repeated = names.size();
  for (std::size_t j = 0; j < names.size(); ++j) {
    auto seen = first_with_key.emplace(names[j]->substr(0, MAX_NAME_LENGTH), j);
    if (!seen.second) repeated = std::min(repeated, seen.first->second);
  }
  if (repeated < names.size()) {
    show_error("Multiple sequences found with same name, %s (first %d chars are significant)",
               names[repeated]->c_str(), static_cast<int>(MAX_NAME_LENGTH));
    return fail(-1);
  }

  store_records(records, first, saved.new_gap, saved.input_gap);

  if (profile_number > 0) {
    rewind_sequence_file();
    read_mask_type = 0;
    read_gap_mask.assign(max_aln_length + 1, 0);
    read_mask_name.clear();
    if (input_format == FORMAT_ALN) read_aln_gap_mask(max_aln_length);
    if (input_format == FORMAT_GDE) read_gde_gap_mask(max_aln_length);
  }

  for (int i = first; i < first + count; ++i) {
    max_name_length = std::max(max_name_length, static_cast<int>(seq_names[i].size()));
  }
  max_name_length = std::max(max_name_length, 10);
  sequence_file = SequenceFile();
  return count;
}

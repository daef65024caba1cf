// The alignment writers' common ground, the own alignment format with its
// conservation line, and the selected outputs.
//
// 1. Positions as text
// 2. The own alignment format
// 3. The selected outputs

#include "core/aln_output.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/format_writers.h"
#include "core/messages.h"
#include "core/output_files.h"
#include "core/sequence_store.h"
#include "core/settings.h"

// ===========================================================================
// 1. Positions as text
// ===========================================================================

int column_code(int s, int column) {
  if (s < 1 || s >= static_cast<int>(seq_codes.size()) || column < 1 || column > seq_lengths[s]) {
    return SEQ_END_CODE;
  }
  const std::vector<ResidueCode>& codes = seq_codes[s];
  if (column >= static_cast<int>(codes.size())) return SEQ_END_CODE;
  return codes[column];
}

ResidueWord code_word(int code) {
  if (code >= 0 && code < residue_word_count) return capitalize_word(residue_words[code]);
  return make_gap_word();
}

void put_word(std::FILE* file, const ResidueWord& word) {
  std::fwrite(word.c, 1, static_cast<std::size_t>(word_length), file);
}

// ===========================================================================
// 2. The own alignment format
// ===========================================================================

namespace {

// The conservation mark of one column from the residue codes found in it
// (gaps and ended sequences left out) and the number of sequences written.
// '#' wins whenever a word reaches 80 %; below that the first word in code
// order that reaches a band decides.
char conservation_mark(std::vector<int>& codes, int n_written) {
  std::sort(codes.begin(), codes.end());
  const double n = n_written;
  char mark = ' ';
  for (std::size_t i = 0; i < codes.size();) {
    std::size_t j = i;
    while (j < codes.size() && codes[j] == codes[i]) ++j;
    const double count = static_cast<double>(j - i);
    if (count >= 0.8 * n) {
      mark = '#';
    } else if (mark == ' ') {
      if (count >= 0.6 * n) {
        mark = '*';
      } else if (count >= 0.4 * n) {
        mark = ':';
      } else if (count >= 0.2 * n) {
        mark = '.';
      }
    }
    i = j;
  }
  return mark;
}

// Mask lines are written for the mask settings ("mask" and "both") as the GDE
// writer does; one character per column, repeated to the column's width so the
// line stays in step with the sequence lines and reads back the same.
void write_aln_mask_line(std::FILE* file, const std::vector<int>& mask, const std::string& name, int from_column,
                         int width) {
  std::string text;
  for (int j = 0; j < width; ++j) {
    std::size_t index = static_cast<std::size_t>(from_column + j - 1);
    char c = index < mask.size() ? mask_char(mask[index]) : '-';
    text.append(static_cast<std::size_t>(word_length), c);
  }
  std::fprintf(file, "!GM_%-*s  %s\n", max_name_length, name.c_str(), text.c_str());
}

}  // namespace

bool write_aln_file(std::FILE* file, int first_column, int count, int first, int last) {
  std::fprintf(file, "TAMBRIL %s multiple sequence alignment\n\n", revision);
  if (outlen < 1 || outlen > 1000) {
    show_error("Output line width out of range (1-1000)\n");
    return false;
  }
  const int n_written = last - first + 1;
  const bool masks = gap_mask_output == 1 || gap_mask_output == 2;
  std::vector<int> residues(n_written > 0 ? n_written : 0, 0);  // residues so far, per position
  for (int p = first; p <= last; ++p) {
    const int s = output_index[p];
    for (int c = 1; c < first_column; ++c) {
      int code = column_code(s, c);
      if (code >= 0 && code < residue_word_count) ++residues[p - first];
    }
  }
  const std::string gap_word = word_text(make_gap_word());
  std::vector<int> column_codes;
  for (int start = 0; start < count; start += outlen) {
    const int width = std::min(outlen, count - start);
    const int from = first_column + start;
    std::fputs("\n", file);
    if (masks) {
      if (profile1_mask_type != 0 && use_profile1_mask) {
        write_aln_mask_line(file, profile1_gap_mask, profile1_mask_name, from, width);
      }
      if (profile2_mask_type != 0 && use_profile2_mask) {
        write_aln_mask_line(file, profile2_gap_mask, profile2_mask_name, from, width);
      }
    }
    for (int p = first; p <= last; ++p) {
      const int s = output_index[p];
      std::string text;
      bool has_residue = false;
      for (int j = 0; j < width; ++j) {
        int code = column_code(s, from + j);
        if (code >= 0 && code < residue_word_count) {
          ++residues[p - first];
          has_residue = true;
        }
        text += code == SEQ_END_CODE ? gap_word : word_text(code_word(code));
      }
      std::fprintf(file, "%-*s %s", max_name_length + 5, seq_names[s].c_str(), text.c_str());
      if (seqnos && has_residue) std::fprintf(file, " %d", residues[p - first]);
      std::fputs("\n", file);
    }
    std::string marks(static_cast<std::size_t>(max_name_length + 6), ' ');
    for (int j = 0; j < width; ++j) {
      column_codes.clear();
      for (int p = first; p <= last; ++p) {
        int code = column_code(output_index[p], from + j);
        if (code >= 0 && code < residue_word_count) column_codes.push_back(code);
      }
      marks += conservation_mark(column_codes, n_written);
      marks.append(static_cast<std::size_t>(word_length - 1), ' ');
    }
    std::fprintf(file, "%s\n", marks.c_str());
  }
  return true;
}

// ===========================================================================
// 3. The selected outputs
// ===========================================================================

namespace {

using Writer = bool (*)(std::FILE*, int, int, int, int);

struct OutputFormat {
  bool* selected;
  std::FILE** file;
  std::string* name;
  const char* extension;
  const char* created;  // the report, with the name
  Writer writer;
};

const std::vector<OutputFormat>& output_formats() {
  static const std::vector<OutputFormat> formats = {
      {&output_aln, &aln_outfile, &aln_outname, "aln", "TAMBRIL-Alignment file created  [%s]", write_aln_file},
      {&output_pir, &pir_outfile, &pir_outname, "pir", "NBRF/PIR-Alignment file created [%s]", write_pir_file},
      {&output_gcg, &gcg_outfile, &gcg_outname, "msf", "GCG-Alignment file created      [%s]", write_msf_file},
      {&output_phylip, &phylip_outfile, &phylip_outname, "phy", "PHYLIP-Alignment file created   [%s]",
       write_phylip_file},
      {&output_gde, &gde_outfile, &gde_outname, "gde", "GDE-Alignment file created      [%s]", write_gde_file},
  };
  return formats;
}

}  // namespace

bool open_selected_outputs(const std::string& root) {
  const std::vector<OutputFormat>& formats = output_formats();
  if (std::none_of(formats.begin(), formats.end(), [](const OutputFormat& f) { return *f.selected; })) {
    show_error("You must select an alignment output format");
    return false;
  }
  // A named output file takes every selected output; otherwise each name is
  // derived from root.
  std::vector<JobOutput> outputs;
  for (const OutputFormat& format : formats) {
    if (*format.selected) *format.name = outfile;
    outputs.push_back({*format.selected, format.name, format.extension, nullptr});
  }
  // Nothing is written when one output cannot be opened: the others are dropped.
  const bool opened = open_job_outputs(outputs, root);
  for (std::size_t k = 0; k < formats.size(); ++k) {
    if (*formats[k].selected) *formats[k].file = outputs[k].file;
  }
  return opened;
}

bool write_selected_outputs(int first, int last) {
  int length = 0;
  for (int p = first; p <= last; ++p) length = std::max(length, seq_lengths[output_index[p]]);
  bool all_written = true;
  for (const OutputFormat& format : output_formats()) {
    if (!*format.selected || *format.file == nullptr) continue;
    std::string name = output_file_name(*format.file);
    if (name.empty()) name = *format.name;
    if (!format.writer(*format.file, 1, length, first, last)) {
      // A refused output is not kept as a file that holds only its header.
      discard_output_file(*format.file);
      all_written = false;
      continue;
    }
    if (!finish_output_file(*format.file)) {
      all_written = false;
      continue;
    }
    show_info(format.created, name.c_str());
  }
  return all_written;
}

/*
 * Builds a table of named byte strings, each a whole show file written in a different way.
 * OddFiles joins three ready-made data lines with header, comment and separator text, and returns
 * a fresh table at each call. The usual frame is a header line of @ and a delay, three data lines
 * and a separator line; the entries depart from that in line ends, blanks, digits, or where the
 * bytes stop. The last two hold no frame at all.
 */
#pragma once
// Small show files written the many ways the player accepts, for the
// document's tests.

#include <string>
#include <vector>

namespace editor::testing_files {

struct OddFile {
  const char* name;
  // Exact bytes, with CRs and missing last newlines left in; writing them in a text mode that
  // converts line ends would spoil the cases.
  std::string bytes;
};

// Data lines of 32 lamps.
inline const std::string kDark = "00000000.00000000.00000000.00000000";
inline const std::string kLit = "11111111.11111111.11111111.11111111";
// The lit digits are the 1st, 10th, 19th, 28th and 32nd, and no two groups are alike, so a group
// or digit read out of place shows up.
inline const std::string kSome = "10000000.01000000.00100000.00010001";

inline std::vector<OddFile> OddFiles() {
  const std::string d = kDark, l = kLit, s = kSome;
  // In the entry for short data lines the first frame has 20 + 40 + 36 = 96 digits though no line
  // has 32, the second has 60, and the third has a single digit and two empty data lines.
  return {
      {"house form", "@100\n" + s + "\n" + d + "\n" + l + "\n\n@250\n" + d + "\n" + s + "\n" + d + "\n\n"},
      {"comments and names", "# my show\n# lamp 1: porch left\n# lamp 96: gate\n@100\n" + s + "\n" + d + "\n" + d +
                                 "\n\n# chorus\n# more\n@50\n" + l + "\n" + l + "\n" + l + "\n\n# the end\n"},
      {"ignored lines", "hello there\n  @100 hidden\n@100\n" + s + "\n" + s + "\n" + s + "\n\nstray words\n@30\n" + d +
                            "\n" + d + "\n" + l + "\n\n"},
      {"separator lines holding text", "@100\n" + s + "\n" + d + "\n" + d + "\nnot read\n@20\n" + l + "\n" + d + "\n" +
                                           d + "\n@300 a header the player skips\n@40\n" + d + "\n" + d + "\n" + s +
                                           "\n\n"},
      {"blanks and a second @ in headers", "@ 250 \n" + s + "\n" + d + "\n" + d + "\n\n@250.5\n" + d + "\n" + s + "\n" +
                                               d + "\n\n@100@note\n" + l + "\n" + d + "\n" + d + "\n\n"},
      {"dots and no dots",
       "@100\n10101010101010101010101010101010\n1.0.1.0.1.0.1.0.1.0.1.0.1.0.1.0.1.0.1.0.1.0.1.0."
       "1.0.1.0.1.0.1.0\n" +
           d + "\n\n"},
      {"CR LF on some lines", "# top\r\n@100\r\n" + s + "\r\n" + d + "\n" + l + "\r\n\r\n@200\n" + s + "\n" + s +
                                  "\r\n" + s + "\n\r\n# tail\r\n"},
      {"CR LF everywhere", "# lamp 3: tree\r\n@100\r\n" + s + "\r\n" + d + "\r\n" + l + "\r\n\r\n@20\r\n" + l + "\r\n" +
                               l + "\r\n" + d + "\r\n\r\n"},
      {"CRs before headers",
       "# top\n\r@100\n" + s + "\n" + d + "\n" + d + "\n\n\r\r@50\n" + l + "\n" + l + "\n" + d + "\n\n\r"},
      {"a CR inside a data line", "@100\n1000\r0000.01000000.00100000.00010001\n" + d + "\n" + d + "\n\n"},
      // Dotted as the house form is, but one group is seven digits and a CR.
      {"a CR inside a group", "@100\n1000\r001.01000000.00100000.00010001\n" + d + "\n" + d + "\n\n"},
      {"weight digits", "@100\n02000000.00300000.00000009.00000090\n" + d + "\n" + s + "\n\n@50\n" + l + "\n" + l +
                            "\n00000002.00000000.00000000.00000000\n\n"},
      {"no final newline", "@100\n" + s + "\n" + d + "\n" + d + "\n\n# last words"},
      {"ends after the third data line", "@100\n" + s + "\n" + d + "\n" + l},
      {"ends with the third data line's LF", "@100\n" + s + "\n" + d + "\n" + l + "\n"},
      {"ends on a separator without LF", "@100\n" + s + "\n" + d + "\n" + l + "\nsep"},
      {"short data lines",
       "@100\n01010101010101010101\n0110011001100110011001100110011001100110\n"
       "111000111000111000111000111000111000\n\n@100\n11110000111100001111\n00000000001111111111\n"
       "10101010101010101011\n\n@100\n1\n\n\n\n"},
      {"digits past the 96th", "@100\n" + s + "\n" + d + "\n" + l + "0000 and words\n\n"},
      {"a byte-order mark", "\xEF\xBB\xBF# lamp 2: first\n@100\n" + s + "\n" + d + "\n" + d + "\n\n"},
      {"no frames", "# nothing here yet\njust words"},
      {"an empty file", ""},
  };
}

}  // namespace editor::testing_files

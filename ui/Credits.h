#pragma once

// The addresses the dialogs link to and the quotation's attribution, kept together so that
// they are changed in one place. The texts that are translated or formatted where they are
// shown (the author line, the quotation, the tune link's text) stay in their dialogs.
namespace Credits {
inline constexpr char tuneUrl[] = "https://en.wikipedia.org/wiki/Gymnop%C3%A9dies";
// Dr. Brannoc's thesis has no public page: the link goes to a reserved example domain under
// a title of our own, so that it never names, or points at, somebody else's work.
inline constexpr char thesisUrl[] = "https://www.example.org/theses/brannoc";
inline constexpr char thesisTitle[] = "Gliding and Spinning Segments in the Plane";
inline constexpr char attribution[] = "(Helen Keller)";
}

#pragma once

// The addresses and names the dialogs credit, kept together so that they are changed
// in one place.
namespace Credits {
inline constexpr char tuneUrl[] = "https://en.wikipedia.org/wiki/Gymnop%C3%A9dies";
inline constexpr char thesisUrl[] = "https://dspace.mit.edu/handle/1721.1/11174";
inline constexpr char thesisTitle[] = "An Algebra for Theoretical Genetics";
inline constexpr char attribution[] = "(Helen Keller)";
}

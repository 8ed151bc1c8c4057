// TNFeIniWriter: the INI writer of a note. It keeps the document it would
// write (not owned; the note's document outlives it) and has no writing
// operation: a note creates one beside its INI reader. One thread, with its note.
#pragma once

namespace nfe {

class TNFe;

class TNFeIniWriter {
 public:
  explicit TNFeIniWriter(TNFe& nfe) : nfe_(&nfe) {}
  TNFe& NFe() const { return *nfe_; }

 private:
  TNFe* nfe_;
};

}  // namespace nfe

// Test support for the NF-e writer tests: schema validation with libxml2 and
// with xmllint, signing and verifying with the xmlsec1 command line and a
// PKCS#12 made at test time by openssl, and scratch folders.
// Each object is used by one test thread; temporary files are removed.
#pragma once

#include <filesystem>
#include <string>

namespace nfe::testes {

// A fresh folder under the system temp dir, removed with its content.
class PastaTemporaria {
 public:
  PastaTemporaria();
  ~PastaTemporaria();
  PastaTemporaria(const PastaTemporaria&) = delete;
  PastaTemporaria& operator=(const PastaTemporaria&) = delete;
  const std::filesystem::path& Caminho() const { return caminho_; }
  // Writes `texto` into the file `nome` of the folder and returns its path.
  std::string Gravar(const std::string& nome, const std::string& texto) const;

 private:
  std::filesystem::path caminho_;
};

// Path of an official schema file ("nfe_v4.00.xsd").
std::string CaminhoSchema(const std::string& arquivo);

// Errors of validating `xml` against the schema file with libxml2; empty
// when the document is valid. Compiled schemas are cached per file.
std::string ErrosSchema(const std::string& xml, const std::string& arquivoXsd);

// Output of `xmllint --noout --schema` when it rejects `xml`; empty when valid.
std::string ErrosXmllint(const std::string& xml, const std::string& arquivoXsd);

// Errors of parsing `xml` as a well-formed document; empty when it is.
std::string ErrosBemFormado(const std::string& xml);

// Runs a shell command; returns its exit status and fills `saida` with
// stdout and stderr.
int Executar(const std::string& comando, std::string& saida);

// Horizontal pixels an inch of the first picture of a PDF as printed (its
// pixels over the width it was drawn at), read with pdfimages; 0 when none.
double PpiPrimeiraImagem(const std::string& pdf);

// A self-signed certificate and its PKCS#12, made once per process.
class AssinadorTeste {
 public:
  AssinadorTeste();
  // Signs the enveloped template inside `xml` (infNFe Id); throws
  // std::runtime_error with xmlsec1's output when signing fails.
  std::string Assinar(const std::string& xml) const;
  // True when xmlsec1 verifies the signature; `saida` gets its output.
  bool Verificar(const std::string& xml, std::string& saida) const;

 private:
  PastaTemporaria pasta_;
  std::string p12_;
  std::string cert_;
};

}  // namespace nfe::testes

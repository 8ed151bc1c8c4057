/*
 * Checks how markup that is no element is found and removed, with tables of cases. The first test
 * passes whole texts through TextoSoDeElementos, compares the full result, and holds
 * TemTrechoSemElemento to the same rows. The second works one level down, on the offsets TrechoEm
 * reports in a single string and the lengths TamanhoDaDeclaracao gives.
 */
#include "nfe_component/util/marcacao_sem_elemento.h"

#include <gtest/gtest.h>

#include <string>

namespace nfe {
namespace {

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// What a parser sees: the elements and their text, nothing that a comment,
// an instruction, a DTD or a CDATA section hid; the rest byte for byte.
TEST(MarcacaoSemElementoTest, TextKeepsOnlyElementsAndTheirText) {
  const struct {
    const char* caso;
    std::string texto;
    std::string esperado;
  } casos[] = {
      {"sem marcação", kDecl + "<a><b>1 &amp; 2</b></a>", kDecl + "<a><b>1 &amp; 2</b></a>"},
      {"comentário com elemento", "<a><!--<vNF>9999.99</vNF>--><vNF>40.25</vNF></a>", "<a><vNF>40.25</vNF></a>"},
      {"comentário dentro do valor", "<a>40<!-- 9 -->.25</a>", "<a>40.25</a>"},
      {"instrução com elemento", "<a><?x <vNF>9</vNF>?><vNF>1</vNF></a>", "<a><vNF>1</vNF></a>"},
      {"CDATA vira texto escapado", "<a><![CDATA[<vNF>9</vNF> & ]]>x</a>", "<a>&lt;vNF&gt;9&lt;/vNF&gt; &amp; x</a>"},
      {"CDATA com aparência de comentário", "<a><![CDATA[<!--x-->]]></a>", "<a>&lt;!--x--&gt;</a>"},
      {"comentário com aparência de CDATA", "<a><!--<![CDATA[-->1</a>", "<a>1</a>"},
      {"declaração mantida, instrução depois não", kDecl + "<?pi <a>2</a>?><a>1</a>", kDecl + "<a>1</a>"},
      {"declaração que esconde um elemento", "<?xml version=\"1.0\" <a>2</a>?><a>1</a>", "<a>1</a>"},
      {"DTD com subconjunto interno",
       kDecl + "<!DOCTYPE a [<!ENTITY e \"<vNF>9</vNF>\"><!-- ] > --><!ATTLIST a b CDATA '>'>]><a>1</a>",
       kDecl + "<a>1</a>"},
      {"comentário sem fim", "<a>1</a><!--<a>2</a>", "<a>1</a>"},
      {"CDATA sem fim", "<a><![CDATA[<b>", "<a>&lt;b&gt;"},
      {"instrução sem fim", "<a>1</a><?x <b>", "<a>1</a>"},
      {"marca que não é de comentário", "<a><!x>1</a>", "<a><!x>1</a>"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    EXPECT_EQ(TextoSoDeElementos(c.texto), c.esperado);
    // No separate expected value is needed: in these rows every construct found changes the text,
    // since even a CDATA section loses its delimiters. "<a><!x>1</a>" comes back unchanged, so it
    // must answer false.
    EXPECT_EQ(TemTrechoSemElemento(c.texto), c.texto != c.esperado);
  }
}

TEST(MarcacaoSemElementoTest, ConstructsAreFoundWhereTheyOpenAndEnd) {
  // Offsets count from zero: the comment takes 8 characters from 3 and so ends at 11, where the
  // instruction opens; each construct ends where the next begins.
  const std::string texto = "<a><!--x--><?p q?><![CDATA[]]><!DOCTYPE a [<!ELEMENT a ANY>]><b/></a>";
  const struct {
    size_t pos;
    MarcacaoSemElemento tipo;
    size_t fim;
  } casos[] = {
      {3, MarcacaoSemElemento::Comentario, 11},
      {11, MarcacaoSemElemento::Instrucao, 18},
      {18, MarcacaoSemElemento::Cdata, 30},
      {30, MarcacaoSemElemento::TipoDocumento, 61},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.pos);
    const std::optional<TrechoSemElemento> t = TrechoEm(texto, c.pos);
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->tipo, c.tipo);
    EXPECT_EQ(t->fim, c.fim);
  }
  // None of these opens a construct: 0, 61 and 65 are the tags "<a>", "<b/>" and "</a>", 1 is not
  // a "<", and the text's size must be refused before any character is read.
  for (size_t pos : {size_t{0}, size_t{61}, size_t{65}, size_t{1}, texto.size()}) {
    SCOPED_TRACE(pos);
    EXPECT_FALSE(TrechoEm(texto, pos).has_value());
  }
  EXPECT_EQ(TamanhoDaDeclaracao(kDecl + "<a/>"), kDecl.size());
  EXPECT_EQ(TamanhoDaDeclaracao("<?xml-stylesheet href=\"a\"?><a/>"), 0u);
  EXPECT_EQ(TamanhoDaDeclaracao(" " + kDecl), 0u);
}

}  // namespace
}  // namespace nfe

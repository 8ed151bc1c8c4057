/*
 * Exercises the tag index on small texts written for one rule each: letter case, namespace
 * prefixes, empty elements, broken tags and markup that holds no elements. Expected positions
 * mostly come from texto.find, so a text can be edited without recounting offsets. One index is
 * also reused over several texts, to show that entries of an earlier one do not leak into the
 * next.
 */
#include "nfe_component/reader/indice_tags.h"

#include <gtest/gtest.h>

#include <string>

namespace nfe {
namespace {

TEST(IndiceTags, KnowsClosingTagsAndFirstPositionsInAnyLetterCase) {
  const std::string texto =
      "<a><ICMS><CST>10</cst></ICMS><obsCont xCampo=\"x\"><xTexto/></obsCont>"
      "<ns:tag>1</ns:tag><pref:x/></a><vol>";
  IndiceTags indice;
  indice.Indexar(texto);
  EXPECT_TRUE(indice.TemFechamento("ICMS"));
  EXPECT_TRUE(indice.TemFechamento("icms"));
  EXPECT_TRUE(indice.TemFechamento("CST")) << "closed in another letter case";
  EXPECT_TRUE(indice.TemFechamento("obsCont"));
  EXPECT_TRUE(indice.TemFechamento("ns")) << "\"</ns:\" is a closing form the tag reader accepts";
  EXPECT_FALSE(indice.TemFechamento("xTexto")) << "only written as an empty element";
  EXPECT_FALSE(indice.TemFechamento("vol")) << "opened, never closed";
  // In "<ns:tag>" the name ends at the ':', so "ns" is what gets indexed and "tag" is not.
  EXPECT_FALSE(indice.TemFechamento("tag"));
  EXPECT_FALSE(indice.TemFechamento("IPI"));

  EXPECT_EQ(indice.PrimeiraPosicao("a"), 0u);
  EXPECT_EQ(indice.PrimeiraPosicao("icms"), texto.find("<ICMS>"));
  EXPECT_EQ(indice.PrimeiraPosicao("obsCont"), texto.find("<obsCont "));
  EXPECT_EQ(indice.PrimeiraPosicao("vol"), texto.find("<vol>"));
  EXPECT_EQ(indice.PrimeiraPosicao("IPI"), std::string::npos);
}

TEST(IndiceTags, StartsACandidateAtEveryLessThanSign) {
  IndiceTags indice;
  indice.Indexar("<a<b>x</b<c>");
  // "</b<c>" breaks off at '<', which is no closing form, yet both names keep a position: "b" at 2
  // and "c" at 9.
  EXPECT_TRUE(indice.TemFechamento("b") == false);
  EXPECT_NE(indice.PrimeiraPosicao("b"), std::string::npos);
  EXPECT_NE(indice.PrimeiraPosicao("c"), std::string::npos);
}

TEST(IndiceTags, ANewTextForgetsTheLastOneAndManyNamesAllFit) {
  IndiceTags indice;
  indice.Indexar("<ICMS><vBC>1</vBC></ICMS>");
  // The same object is indexed again without calling Limpar, as Indexar clears it itself.
  indice.Indexar("<IPI>x</IPI>", true);
  EXPECT_FALSE(indice.TemFechamento("ICMS"));
  EXPECT_FALSE(indice.TemFechamento("vBC"));
  EXPECT_EQ(indice.PrimeiraPosicao("vBC"), std::string::npos);
  EXPECT_TRUE(indice.TemFechamento("ipi"));
  EXPECT_EQ(indice.PrimeiraPosicao("IPI"), 6u) << "only closing tags were indexed";

  // More names than the table first holds, some differing only in case.
  std::string texto;
  // 3000 names outgrow the 256 slots the table starts with, so entries must survive several
  // enlargements. Each pair opens with "t" and closes with "T", and both must meet in one entry
  // for the closing to be seen.
  for (int i = 0; i < 3000; ++i) texto += "<t" + std::to_string(i) + ">x</T" + std::to_string(i) + ">";
  texto += "<solto>";
  indice.Indexar(texto);
  for (int i = 0; i < 3000; i += 7) {
    const std::string nome = "t" + std::to_string(i);
    EXPECT_TRUE(indice.TemFechamento(nome)) << nome;
    // The search text includes '>', so that "t1" does not match at "<t10>".
    EXPECT_EQ(indice.PrimeiraPosicao(nome), texto.find("<" + nome + ">")) << nome;
  }
  EXPECT_FALSE(indice.TemFechamento("solto"));
  EXPECT_FALSE(indice.TemFechamento("t3000"));
  // Clearing leaves the slots allocated, so this also checks that their old contents are no longer
  // found.
  indice.Limpar();
  EXPECT_FALSE(indice.TemFechamento("t1"));
}


// What reads like a tag inside a comment, an instruction, CDATA or a DTD is
// no tag: a field hidden there is known to be absent.
TEST(IndiceTagsMarcacaoTest, TagsInsideMarkupThatIsNoElementAreNotIndexed) {
  // The last comment is never closed, and the tags after its start must still be left out. "a"
  // also names the DOCTYPE, but its position must be that of the real element.
  const std::string texto =
      "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e \"<ent></ent>\">]><a><!--<vNF>9</vNF>-->"
      "<?x <pi></pi>?><b><![CDATA[<cd></cd>]]></b></a><!-- sem fim <fim></fim>";
  IndiceTags indice;
  indice.Indexar(texto);
  // Besides the hidden names, the list holds the openers themselves, such as "!--" and "xml",
  // which would appear if such markup were read as a tag.
  for (const char* oculta : {"vNF", "pi", "cd", "ent", "fim", "xml", "x", "!--", "![CDATA["}) {
    SCOPED_TRACE(oculta);
    EXPECT_FALSE(indice.TemFechamento(oculta));
    EXPECT_EQ(indice.PrimeiraPosicao(oculta), std::string::npos);
  }
  EXPECT_TRUE(indice.TemFechamento("a"));
  EXPECT_TRUE(indice.TemFechamento("b"));
  EXPECT_EQ(indice.PrimeiraPosicao("a"), texto.find("<a>"));
}

}  // namespace
}  // namespace nfe

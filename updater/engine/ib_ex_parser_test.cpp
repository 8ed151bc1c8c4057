// The PSQL body parser on a hand-built structure: what each body, view,
// computed column, check and domain uses, errors on their objects, and the
// column links of later bodies after a syntax error.
#include "updater/engine/ib_ex_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "updater/comparer/ctr_data.h"
#include "updater/comparer/db_structure.h"
#include "updater/comparer/dmn_data.h"
#include "updater/comparer/exc_data.h"
#include "updater/comparer/gnr_data.h"
#include "updater/comparer/idx_data.h"
#include "updater/comparer/other_kinds.h"
#include "updater/comparer/prc_data.h"
#include "updater/comparer/rol_data.h"
#include "updater/comparer/tbl_data.h"
#include "updater/comparer/trg_data.h"
#include "updater/comparer/udf_data.h"
#include "updater/comparer/viw_data.h"

namespace updater::engine {
namespace {

using namespace comparer;
using V = std::vector<std::string>;

// Turns an object's recorded uses into plain strings, in the order they were recorded, so the
// tests compare whole vectors and a changed order fails as surely as a lost use. A use that points
// at a column object prints as OWNER.COLUMN; any other prints the used object's name, with the
// use's FieldName after a dot when one was recorded.
std::vector<std::string> ParsedUsesOf(const TDbObj* obj) {
  std::vector<std::string> uses;
  for (const auto& u : obj->Uses()) {
    const TDbObj* ref = u->RefObj;
    // The owner is tested as well as the type, since the next line reads its name. A column with
    // no owner falls to the other branch and prints under its bare name.
    if (auto* column = dynamic_cast<const TFldData*>(ref); column != nullptr && column->OwnerObject != nullptr)
      uses.push_back(column->OwnerObject->GetName() + "." + column->GetName());
    else
      uses.push_back(ref->GetName() + (u->FieldName.empty() ? "" : "." + u->FieldName));
  }
  return uses;
}

// A small shop schema: clients, cities, products, order items, a view, a
// generator, exceptions, a procedure, an external function, an index.
class Psql : public ::testing::Test {
 protected:
  // Builds the schema by hand, without a script, so the body tests rest on the container alone and
  // not on the DDL reader. The server version and dialect set here hold for each test of the
  // fixture unless it sets its own, as the date part test does. Each object is moved into the
  // container, and the raw pointers kept afterwards are borrowed from it.
  void SetUp() override {
    objs_ = &structure_.Container();
    objs_->SetDatabaseType(dbInterBase);
    objs_->IBServerOptions().SetSQLServerVersion(st_Firebird_21);
    objs_->IBServerOptions().SetSQLDialect(1);
    Table("CLIENTS", {"ID", "NAME", "CITY_ID"});
    Table("CITIES", {"ID", "NAME", "UF"});
    Table("PRODUCTS", {"ID", "PRICE"});
    TTblData* items = Table("ITEMS", {"QTY", "PRICE"});
    // TOTAL and ROUNDED carry expressions that name other columns of the same table. They are what
    // the computed column test parses, one over plain columns and one through the external
    // function F_ROUND.
    TFldData& total = items->AddField("TOTAL");
    total.Source = "(QTY * PRICE)";
    TFldData& rounded = items->AddField("ROUNDED");
    rounded.Source = "(F_ROUND(PRICE))";
    // The view gets a column but no source text. A body that selects from it can therefore only
    // record V itself, never the tables a real view would read.
    auto view = std::make_unique<TViwData>(objs_);
    view->SetName("V");
    view->AddColumn("ID");
    objs_->AddObject(std::move(view));
    Add<TGnrData>("G_X");
    Add<TExcData>("E_FAIL");
    Add<TExcData>("E1");
    Add<TExcData>("E2");
    // A is an input parameter, not an output. The case that selects A from P1(2) expects P1 alone,
    // so a name read from a procedure source is accepted without recording a column use.
    auto p1 = std::make_unique<TPrcData>(objs_);
    p1->SetName("P1");
    p1->AddInputParam("A");
    objs_->AddObject(std::move(p1));
    Add<TUdfData>("F_ROUND");
    // The index names its table but lists no fields, so after linking its expected uses are
    // CLIENTS alone. It is also the index that the first PLAN case names.
    auto index = std::make_unique<TIdxData>(objs_);
    index->SetName("PK_CLIENTS_IX");
    index->TableName = "CLIENTS";
    objs_->AddObject(std::move(index));
  }

  // Gives back a pointer the container owns, valid only while the table stays in it. The columns
  // keep the order of the list, and more can be added later through the pointer, as SetUp does for
  // ITEMS.
  TTblData* Table(const std::string& name, std::initializer_list<const char*> columns) {
    auto table = std::make_unique<TTblData>(objs_);
    table->SetName(name);
    for (const char* c : columns) table->AddField(c);
    return static_cast<TTblData*>(objs_->AddObject(std::move(table)));
  }
  // Adds a named object of any kind whose constructor takes the container. The static_cast relies
  // on AddObject handing back the object it was given, so K must be the type created here.
  template <typename K>
  K* Add(const std::string& name) {
    auto obj = std::make_unique<K>(objs_);
    obj->SetName(name);
    return static_cast<K*>(objs_->AddObject(std::move(obj)));
  }
  // The source is set after the object is in the container, and nothing is parsed yet. A test must
  // call ParseObjectSource itself before it looks at the uses.
  TPrcData* Procedure(const std::string& name, const std::string& body) {
    TPrcData* p = Add<TPrcData>(name);
    p->Source = body;
    return p;
  }
  // The table name matters as much as the body: NEW and OLD inside the body stand for a row of
  // this table, so column links come out under its name.
  TTrgData* Trigger(const std::string& name, const std::string& table, const std::string& body) {
    TTrgData* t = Add<TTrgData>(name);
    t->SetTableName(table);
    t->Source = body;
    return t;
  }
  // For tables known to exist: callers dereference the result at once, and the static_cast does no
  // check of the type.
  TTblData* TableNamed(const std::string& name) { return static_cast<TTblData*>(FindTable(objs_, name)); }

  // The structure owns the container and objs_ only points into it. It stays null until SetUp
  // runs.
  TDBStructure structure_;
  TObjs* objs_ = nullptr;
};

// Parses one procedure per case and compares its uses exactly, so an extra link fails just as a
// lost one does. Sources come before columns even though the select list is written before FROM:
// SELECT A.NAME FROM CLIENTS A WHERE A.ID = 1 gives CLIENTS, CLIENTS.NAME, CLIENTS.ID.
TEST_F(Psql, BodiesUseExactlyWhatTheyName) {
  struct Case {
    const char* what;
    const char* body;
    V uses;
  };
  // The lists are ordered and free of repeats. UPDATE PRODUCTS SET PRICE = PRICE * 2 names PRICE
  // twice but yields PRODUCTS.PRICE once. In the join, both CLIENTS and CITIES have a NAME, and
  // the unqualified one goes to CLIENTS because it is the first source. A local variable hides a
  // generator of the same name, and a procedure that calls itself records nothing.
  const Case cases[] = {
      {"aliased select into a variable", "DECLARE N VARCHAR(60); BEGIN SELECT A.NAME FROM CLIENTS A WHERE A.ID = 1 INTO :N; END",
       {"CLIENTS", "CLIENTS.NAME", "CLIENTS.ID"}},
      {"unqualified column: the first source that has it",
       "BEGIN FOR SELECT NAME FROM CLIENTS C JOIN CITIES T ON T.ID = C.CITY_ID INTO :X DO SUSPEND; END",
       {"CLIENTS", "CITIES", "CLIENTS.NAME", "CITIES.ID", "CLIENTS.CITY_ID"}},
      {"select star from a view", "BEGIN FOR SELECT * FROM V INTO :X DO SUSPEND; END", {"V"}},
      {"GEN_ID", "BEGIN X = GEN_ID(G_X, 1); END", {"G_X"}},
      {"NEXT VALUE FOR", "BEGIN X = NEXT VALUE FOR G_X; END", {"G_X"}},
      {"a local variable named like a generator", "DECLARE VARIABLE G_X INTEGER; BEGIN Y = G_X; END", {}},
      {"execute procedure, exception, when handlers",
       "BEGIN EXECUTE PROCEDURE P1(1); EXCEPTION E_FAIL; WHEN EXCEPTION E1, EXCEPTION E2 DO EXIT; END",
       {"P1", "E_FAIL", "E1", "E2"}},
      {"a recursive call", "BEGIN EXECUTE PROCEDURE SELF_CALL; END", {}},
      {"a plan naming an index", "BEGIN FOR SELECT C.ID FROM CLIENTS C PLAN (C INDEX (PK_CLIENTS_IX)) INTO :X DO EXIT; END",
       {"CLIENTS", "CLIENTS.ID", "PK_CLIENTS_IX"}},
      {"insert, update and delete",
       "BEGIN INSERT INTO CITIES (ID, UF) VALUES (1, 'SP'); UPDATE PRODUCTS SET PRICE = PRICE * 2 WHERE ID = 3; "
       "DELETE FROM ITEMS WHERE QTY = 0; END",
       {"CITIES", "CITIES.ID", "CITIES.UF", "PRODUCTS", "PRODUCTS.PRICE", "PRODUCTS.ID", "ITEMS", "ITEMS.QTY"}},
      {"a sub-select and EXISTS",
       "BEGIN IF (EXISTS (SELECT 1 FROM CITIES WHERE UF = 'SP')) THEN X = (SELECT MAX(PRICE) FROM PRODUCTS); END",
       {"CITIES", "CITIES.UF", "PRODUCTS", "PRODUCTS.PRICE"}},
      {"a selectable procedure as a source", "BEGIN FOR SELECT A FROM P1(2) INTO :X DO EXIT; END", {"P1"}},
      {"system objects, named in any case", "BEGIN X = GEN_ID(rdb$seq, 1); SELECT 1 FROM Rdb$Database INTO :Y; END",
       {}},
      // The index of a key stands with its key: named by USING INDEX, or after the key.
      {"a plan naming the index of a unique key",
       "BEGIN FOR SELECT T.ID FROM CITIES T PLAN (T INDEX (IX_UQ_CITIES)) INTO :X DO EXIT; END",
       {"CITIES", "CITIES.ID", "UQ_CITIES"}},
      {"a plan naming a primary key's own index",
       "BEGIN FOR SELECT P.ID FROM PRODUCTS P PLAN (P ORDER PK_PRODUCTS) INTO :X DO EXIT; END",
       {"PRODUCTS", "PRODUCTS.ID", "PK_PRODUCTS"}},
  };
  // Adds a key constraint with type 1 for a unique key and 0 for a primary key. An empty index
  // name means the key was written without USING INDEX, so a plan can only reach it through the
  // constraint's own name.
  auto key = [this](const char* name, int type, const char* table, const char* index) {
    auto constraint = std::make_unique<TCtrData>(objs_);
    constraint->SetName(name);
    constraint->SetConstraintType(type);
    constraint->TableName = table;
    constraint->IndexName = index;
    objs_->AddObject(std::move(constraint));
  };
  // The plan says IX_UQ_CITIES, yet the expected use is UQ_CITIES: the index name leads to the
  // constraint that holds it. No index object of that name is in the container.
  key("UQ_CITIES", 1, "CITIES", "IX_UQ_CITIES");
  key("PK_PRODUCTS", 0, "PRODUCTS", "");
  // System objects a structure may hold are never what a body uses.
  Add<TGnrData>("RDB$SEQ");
  // With this table and the generator above really present, the empty list of the system object
  // case shows that they are skipped on purpose. Without them, a failed name lookup would give the
  // same empty result. The body spells them rdb$seq and Rdb$Database, so the skip must not depend
  // on case.
  Table("RDB$DATABASE", {"RDB$DESCRIPTION"});
  // The procedures pile up in one container, so each needs its own name. The counter moves only
  // for the numbered names, P_1, P_2 and so on; the underscore keeps them apart from the fixture's
  // P1, which some bodies call.
  int n = 0;
  for (const auto& c : cases) {
    // The recursive case calls itself by name.
    TPrcData* p = Procedure(std::string(c.what) == "a recursive call" ? "SELF_CALL" : "P_" + std::to_string(++n), c.body);
    // A new parser for each case, so that the first entry of Messages, printed on failure, belongs
    // to this body and not to an earlier one.
    TIbExParser parser(objs_);
    parser.OnErrorMessage = [](const void*, const std::string&) {};
    parser.ParseObjectSource(p);
    EXPECT_EQ(parser.ObjectErrors(), 0) << c.what << ": "
                                        << (parser.Messages().Items().empty() ? "" : parser.Messages().Items()[0].Text);
    EXPECT_EQ(ParsedUsesOf(p), c.uses) << c.what;
  }
}

// Covers the sources that are not procedure bodies. Column names in them resolve against the
// object's own table without any FROM, and that table is not itself recorded: the expected lists
// hold ITEMS.QTY or PRODUCTS.PRICE, but no bare ITEMS or PRODUCTS.
TEST_F(Psql, TriggersComputedColumnsChecksAndDomains) {
  TTrgData* trigger = Trigger("PRODUCTS_BU", "PRODUCTS", "AS BEGIN NEW.PRICE = OLD.PRICE * 2; END");
  TFldData* total = TableNamed("ITEMS")->FindField("TOTAL");
  TFldData* rounded = TableNamed("ITEMS")->FindField("ROUNDED");
  // The check has no name of its own, only a system name and its table. The bare QTY in its source
  // can be linked only through TableName.
  auto check = std::make_unique<TCtrData>(objs_);
  check->SetConstraintType(3);
  check->TableName = "ITEMS";
  check->SystemName = "INTEG_9";
  check->Source = "(QTY > 0)";
  TDbObj* checkObj = objs_->AddObject(std::move(check));
  // In a domain check VALUE stands for the value under test, not for a column, so neither the
  // check nor the default may leave a use behind.
  TDmnData* domain = Add<TDmnData>("D_POS");
  domain->TypeField().CheckSource = "(VALUE > 0)";
  domain->TypeField().DefaultValue = "0";
  TIbExParser parser(objs_);
  std::vector<std::string> errors;
  parser.OnErrorMessage = [&](const void*, const std::string& text) { errors.push_back(text); };
  for (TDbObj* obj : std::initializer_list<TDbObj*>{trigger, total, rounded, checkObj, domain}) parser.ParseObjectSource(obj);
  // The streamed text is evaluated only when the assertion fails, which is why front() can be
  // written here although the vector is empty on success. Later tests use the same form.
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_EQ(ParsedUsesOf(trigger), (V{"PRODUCTS.PRICE"}));
  EXPECT_EQ(ParsedUsesOf(total), (V{"ITEMS.QTY", "ITEMS.PRICE"}));
  EXPECT_EQ(ParsedUsesOf(rounded), (V{"F_ROUND", "ITEMS.PRICE"}));
  // The table uses the function too, under the computed column's name.
  EXPECT_EQ(ParsedUsesOf(TableNamed("ITEMS")), (V{"F_ROUND.ROUNDED"}));
  EXPECT_EQ(ParsedUsesOf(checkObj), (V{"ITEMS.QTY"}));
  EXPECT_TRUE(domain->Uses().empty());
}

// One parser reads a good, a broken and another good body in turn. Reusing it is the point: select
// contexts, local names or error state left over from P_BAD would show up as lost column links in
// P_LATER.
TEST_F(Psql, ASyntaxErrorStaysWithItsObjectAndLaterBodiesStillLinkColumns) {
  TPrcData* first = Procedure("P_OK", "BEGIN SELECT NAME FROM CLIENTS INTO :X; END");
  TPrcData* broken = Procedure("P_BAD", "BEGIN\n  X = ; SELECT UF FROM CITIES INTO :Y;\nEND");
  TPrcData* later = Procedure("P_LATER", "BEGIN SELECT PRICE FROM PRODUCTS INTO :Z; END");
  TIbExParser parser(objs_);
  std::vector<std::string> errors;
  parser.OnErrorMessage = [&](const void*, const std::string& text) { errors.push_back(text); };
  for (TPrcData* p : {first, broken, later}) parser.ParseObjectSource(p);
  // Exactly one error is expected: the statement after the bad assignment is read normally,
  // without follow-up errors. The assertion is fatal because the next line indexes the vector.
  ASSERT_EQ(errors.size(), 1u);
  // The handler receives the text with the object's kind and name in front, which ties an error to
  // its object when many bodies are parsed in a row.
  EXPECT_TRUE(errors[0].starts_with("Procedure P_BAD: ")) << errors[0];
  ASSERT_FALSE(parser.Messages().Items().empty());
  EXPECT_EQ(parser.Messages().Items()[0].Line, 2);  // the line inside that procedure's own source
  EXPECT_EQ(ParsedUsesOf(first), (V{"CLIENTS", "CLIENTS.NAME"}));
  EXPECT_EQ(ParsedUsesOf(broken), (V{"CITIES", "CITIES.UF"}));  // recovered at the next statement
  EXPECT_EQ(ParsedUsesOf(later), (V{"PRODUCTS", "PRODUCTS.PRICE"}));
}

// These forms are read without error although the fixture sets the server version to Firebird 2.1,
// so accepting them does not depend on the version option.
TEST_F(Psql, Firebird3FormsAreReadAndTheirColumnsLinked) {
  struct Case {
    const char* body;
    V uses;
  };
  // Loop labels and the words of a window frame must not be taken for columns. In the window case
  // ID appears in ORDER BY and again in SUM(ID) but is linked once, and the columns inside OVER
  // are linked in reading order: CITY_ID, ID, NAME. The last case has POSITION with IN followed by
  // a sub-select, whose sources must still be found.
  const Case cases[] = {
      {"BEGIN L1: WHILE (1 = 1) DO BEGIN IF (X = 1) THEN CONTINUE; IF (X = 2) THEN CONTINUE L1; "
       "IF (X = 3) THEN LEAVE L1; BREAK; END SELECT NAME FROM CLIENTS INTO :X; END",
       {"CLIENTS", "CLIENTS.NAME"}},
      {"BEGIN FOR SELECT ROW_NUMBER() OVER (PARTITION BY CITY_ID ORDER BY ID DESC ROWS BETWEEN UNBOUNDED PRECEDING "
       "AND CURRENT ROW), SUM(ID) OVER (ORDER BY NAME) FROM CLIENTS INTO :X, :Y DO EXIT; END",
       {"CLIENTS", "CLIENTS.CITY_ID", "CLIENTS.ID", "CLIENTS.NAME"}},
      {"BEGIN X = POSITION('a' IN (SELECT MAX(NAME) FROM CLIENTS)); RETURN X; END", {"CLIENTS", "CLIENTS.NAME"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    TPrcData* p = Procedure("P_FB3_READ_" + std::to_string(n++), c.body);
    TIbExParser parser(objs_);
    std::vector<std::string> errors;
    parser.OnErrorMessage = [&](const void*, const std::string& text) { errors.push_back(text); };
    parser.ParseObjectSource(p);
    EXPECT_EQ(parser.ObjectErrors(), 0) << c.body << (errors.empty() ? "" : "\n" + errors.front());
    EXPECT_EQ(ParsedUsesOf(p), c.uses) << c.body;
  }
}

// A sub-routine is reported and then passed over through its own END, so the BEGIN that follows
// opens the procedure's real body. The test wants both results: at least one error, and CLIENTS
// still among the uses.
TEST_F(Psql, Firebird3FormsOutsideTheGrammarAreErrorsOnTheirObjectOnly) {
  const char* bodies[] = {
      "DECLARE FUNCTION F1 RETURNS INTEGER AS BEGIN RETURN 1; END BEGIN SELECT NAME FROM CLIENTS INTO :X; END",
  };
  int n = 0;
  for (const char* body : bodies) {
    TPrcData* p = Procedure("P_FB3_" + std::to_string(n++), body);
    TIbExParser parser(objs_);
    parser.OnErrorMessage = [](const void*, const std::string&) {};
    parser.ParseObjectSource(p);
    EXPECT_GE(parser.ObjectErrors(), 1) << body;
    EXPECT_FALSE(ParsedUsesOf(p).empty()) << body;  // CLIENTS is still found
  }
  // Parses a plain body against the same container afterwards, to show that the reported errors
  // belong to the earlier procedure and leave nothing behind in the shared objects.
  TPrcData* clean = Procedure("P_CLEAN", "BEGIN SELECT NAME FROM CLIENTS INTO :X; END");
  TIbExParser parser(objs_);
  parser.ParseObjectSource(clean);
  EXPECT_EQ(parser.ObjectErrors(), 0);
}

// Body parsing and linking together, in the order the parser requires: each ParseObjectSource
// first, LinkDependencies once at the end. The key, grant, index and domain links come from object
// fields such as TableName, RefFields and DomainName, not from any source text.
TEST_F(Psql, LinkingAddsIndexConstraintGrantAndDomainUses) {
  TDmnData* domain = Add<TDmnData>("D_NAME");
  TFldData* name = TableNamed("CLIENTS")->FindField("NAME");
  // A column is domain-typed through the type code together with the domain's name. This one
  // column decides the view results: V_NAMES reads it and gains D_NAME, while V_CITY_IDS and V_ALL
  // do not name it and must not.
  name->DataType = kDtDomain;
  name->DomainName = "D_NAME";
  auto view = std::make_unique<TViwData>(objs_);
  view->SetName("V_NAMES");
  view->Source = "SELECT NAME FROM CLIENTS";
  TDbObj* v = objs_->AddObject(std::move(view));
  // The foreign key is added before the key it refers to, so the link to PK_CITIES has to be made
  // after both are in the container. It comes from matching the referenced table and columns,
  // CITIES and ID, as nothing in the foreign key names PK_CITIES.
  auto fk = std::make_unique<TCtrData>(objs_);
  fk->SetConstraintType(2);
  fk->SetName("FK_CLIENT_CITY");
  fk->TableName = "CLIENTS";
  fk->Fields = {"CITY_ID"};
  fk->RefTableName = "CITIES";
  fk->RefFields = {"ID"};
  TDbObj* fkObj = objs_->AddObject(std::move(fk));
  auto pk = std::make_unique<TCtrData>(objs_);
  pk->SetConstraintType(0);
  pk->SetName("PK_CITIES");
  pk->TableName = "CITIES";
  pk->Fields = {"ID"};
  objs_->AddObject(std::move(pk));
  // The grantee is a procedure, so the grant depends on two objects: the table it opens and the
  // procedure that receives it. That also makes its category coObjGrant, whereas a grant to a
  // plain user is coUserGrant, as the script tests show.
  auto grant = std::make_unique<TGntData>(objs_);
  grant->Grantee = "P1";
  grant->GranteeKind = dboProcedure;
  grant->ObjectName = "CLIENTS";
  grant->ObjectKind = dboTable;
  grant->Add(gpSelect);
  // The grant has been moved away, so later checks must go through the returned pointer.
  TGntData* g = AddGrant(*objs_, std::move(grant));
  // A view that reads only other columns of the table, or names none, does not use the domain.
  auto cityView = std::make_unique<TViwData>(objs_);
  cityView->SetName("V_CITY_IDS");
  cityView->Source = "SELECT C.CITY_ID FROM CLIENTS C";
  TDbObj* cityIds = objs_->AddObject(std::move(cityView));
  auto starView = std::make_unique<TViwData>(objs_);
  starView->SetName("V_ALL");
  starView->Source = "SELECT * FROM CLIENTS";
  TDbObj* all = objs_->AddObject(std::move(starView));
  // The server records a privilege on a view as one on a relation.
  auto onView = std::make_unique<TGntData>(objs_);
  // CAIXA is a user for whom the container holds no object, so only the view can appear in the
  // uses. ObjectKind says table while the name is a view's, and the link must still end at
  // V_NAMES.
  onView->Grantee = "CAIXA";
  onView->GranteeKind = dboUser;
  onView->ObjectName = "V_NAMES";
  onView->ObjectKind = dboTable;
  onView->Add(gpSelect);
  TGntData* gv = AddGrant(*objs_, std::move(onView));
  TIbExParser parser(objs_);
  parser.ParseObjectSource(v);
  parser.ParseObjectSource(cityIds);
  parser.ParseObjectSource(all);
  parser.LinkDependencies();
  EXPECT_EQ(ParsedUsesOf(cityIds), (V{"CLIENTS", "CLIENTS.CITY_ID"}));
  EXPECT_EQ(ParsedUsesOf(all), (V{"CLIENTS"}));
  EXPECT_EQ(ParsedUsesOf(gv), (V{"V_NAMES"}));
  EXPECT_EQ(ParsedUsesOf(fkObj), (V{"CLIENTS", "CLIENTS.CITY_ID", "CITIES", "CITIES.ID", "PK_CITIES"}));
  EXPECT_EQ(ParsedUsesOf(g), (V{"CLIENTS", "P1"}));
  EXPECT_EQ(g->GrantCategory, coObjGrant);
  EXPECT_EQ(ParsedUsesOf(name), (V{"D_NAME"}));
  EXPECT_EQ(ParsedUsesOf(v), (V{"CLIENTS", "CLIENTS.NAME", "D_NAME"}));
  EXPECT_EQ(ParsedUsesOf(FindIndex(objs_, "PK_CLIENTS_IX")), (V{"CLIENTS"}));
  (void)domain;
}

// The other servers qualify a table by its schema (Oracle, MS SQL,
// PostgreSQL) or its creator (Sybase ASA): an index and a foreign key find
// their tables so, a user its login, and a name its rule or default.
TEST(LinkingOtherServers, TablesByOwnerOrCreatorUsersByLoginRulesAndDefaults) {
  // Each row gives a server and how its objects are qualified. Three use a schema alone; Sybase
  // ASA has both owner and creator set to DBA, so lookups there must work with both filled.
  struct Case {
    TDatabaseType type;
    const char* owner;    // the objects' schema; empty: none
    const char* creator;  // the objects' creator; empty: none
  } cases[] = {
      {dbMSSQL, "dbo", ""}, {dbOracle, "LOJA", ""}, {dbPostgreSQL, "public", ""}, {dbSybaseASA, "DBA", "DBA"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type));
    TDBStructure structure;
    TObjs& objs = structure.Container();
    objs.SetDatabaseType(c.type);
    // Applied before the object is added to the container, so it is already qualified when it goes
    // in. The index and the foreign key name their tables bare, as ITENS and PEDIDOS, and so must
    // be matched with the help of these fields.
    auto own = [&c](TDbObj& o) {
      if (*c.owner != '\0') o.SetOwner(c.owner);
      o.Creator = c.creator;
    };
    auto table = [&](const char* name) {
      auto t = std::make_unique<TTblData>(&objs);
      own(*t);
      t->SetName(name);
      t->AddField("ID");
      return static_cast<TTblData*>(objs.AddObject(std::move(t)));
    };
    TTblData* items = table("ITENS");
    TTblData* orders = table("PEDIDOS");
    auto index = std::make_unique<TIdxData>(&objs);
    own(*index);
    index->SetName("IX_ITENS");
    index->TableName = "ITENS";
    index->AddField("ID");
    TIdxData* rawIndex = static_cast<TIdxData*>(objs.AddObject(std::move(index)));
    auto foreign = std::make_unique<TCtrData>(&objs);
    own(*foreign);
    foreign->SetName("FK_ITENS");
    foreign->SetConstraintType(2);
    foreign->TableName = "ITENS";
    foreign->RefTableName = "PEDIDOS";
    foreign->Fields = {"ID"};
    foreign->RefFields = {"ID"};
    TCtrData* rawForeign = static_cast<TCtrData*>(objs.AddObject(std::move(foreign)));
    // RoleKind 1 is used for the login and 2 for the user, and LoginName ties the second to the
    // first. The two have different names, so the expected link can come only from LoginName.
    auto login = std::make_unique<TRolData>(&objs);
    login->SetName("CAIXA");
    login->RoleKind = 1;
    TDbObj* rawLogin = objs.AddObject(std::move(login));
    auto user = std::make_unique<TRolData>(&objs);
    user->SetName("OPERADOR");
    user->RoleKind = 2;
    user->LoginName = "CAIXA";
    TDbObj* rawUser = objs.AddObject(std::move(user));
    auto rule = std::make_unique<TRulData>(&objs);
    rule->SetName("R_POSITIVO");
    TDbObj* rawRule = objs.AddObject(std::move(rule));
    auto defaultObj = std::make_unique<TDefData>(&objs);
    defaultObj->SetName("D_ZERO");
    TDbObj* rawDefault = objs.AddObject(std::move(defaultObj));

    TIbExParser parser(&objs);
    // No object is parsed beforehand, so the links checked below come from linking alone.
    parser.LinkDependencies();
    // Compares object addresses, not names, so the test passes only if the link reaches the very
    // object created in this round.
    const auto uses = [](const TDbObj* obj, const TDbObj* used) {
      for (const auto& u : obj->Uses())
        if (u->RefObj == used) return true;
      return false;
    };
    EXPECT_TRUE(uses(rawIndex, items));
    EXPECT_TRUE(uses(rawForeign, items));
    EXPECT_TRUE(uses(rawForeign, orders));
    EXPECT_TRUE(uses(rawUser, rawLogin));
    // A name among rules and defaults: the later list wins.
    parser.LinkDepend(items, "R_POSITIVO", {dboTable, dboRule});
    EXPECT_TRUE(uses(items, rawRule));
    // With only dboDefault among the kinds, the search is limited to defaults. The call is made
    // directly because nothing in this structure would lead the parser to D_ZERO by itself.
    parser.LinkDepend(orders, "D_ZERO", {dboDefault});
    EXPECT_TRUE(uses(orders, rawDefault));
  }
}

// The date parts EXTRACT and DATEDIFF take depend on the server version;
// another word there, or a statement the grammar does not allow, is an error
// on the object, in the grammar's words.
TEST_F(Psql, DatePartsAndStatementsOutsideTheGrammarAreErrorsInItsWords) {
  // Each row gives either an expression, which is assigned to X, or a whole statement. The same
  // text can be right or wrong by version: WEEK in EXTRACT is accepted for 2.1 and refused for
  // 2.0, and in DATEDIFF it is refused for 2.1 although EXTRACT takes it there.
  const struct {
    TIBSQLServerVersionType version;
    const char* expression;  // assigned to X; empty: `statement` alone
    const char* error;       // empty: none
    const char* statement = "";
  } cases[] = {
      {st_Firebird_21, "EXTRACT(YEARDAY FROM CURRENT_DATE)", ""},
      {st_Firebird_21, "EXTRACT(WEEK FROM CURRENT_DATE)", ""},
      {st_Firebird_30, "EXTRACT(MILLISECOND FROM CURRENT_TIME)", ""},
      {st_Firebird_20, "EXTRACT(WEEK FROM CURRENT_DATE)", "Invalid <part> in EXTRACT(part FROM value) function."},
      {st_Firebird_21, "EXTRACT(QUARTER FROM CURRENT_DATE)", "Invalid <part> in EXTRACT(part FROM value) function."},
      {st_Firebird_21, "DATEDIFF(DAY FROM CURRENT_DATE TO CURRENT_DATE)", ""},
      {st_Firebird_25, "DATEDIFF(MILLISECOND, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP)", ""},
      {st_Firebird_21, "DATEDIFF(WEEK FROM CURRENT_DATE TO CURRENT_DATE)", "Invalid timestamp part in DATEDIFF function."},
      {st_Firebird_25, "DATEDIFF(FORTNIGHT, CURRENT_DATE, CURRENT_DATE)", "Invalid timestamp part in DATEDIFF function."},
      {st_Firebird_21, "", "Must be: NULL/DISTINCT FROM.", "IF (X IS 5) THEN X = 1;"},
      {st_Firebird_21, "", "", "IF (X NOT 5 OR IN (1, 2)) THEN X = 1;"},
      {st_Firebird_21, "", "Must be: NULLS FIRST / NULLS LAST (order by clause).",
       "FOR SELECT 1 FROM RDB$DATABASE ORDER BY 1 NULLS MIDDLE INTO :X DO X = 1;"},
      {st_Firebird_21, "", "Must be: PROCEDURE / STATEMENT.", "EXECUTE X;"},
      {st_Firebird_21, "", "Invalid factor in expression (", "X = 1 + );"},
      {st_Firebird_21, "", "NEW./OLD. context variable is not into trigger body.", "NEW.X = 1;"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const std::string statement = *c.expression != '\0' ? std::string("X = ") + c.expression + ";" : c.statement;
    SCOPED_TRACE(statement);
    // The version must be set before the body is parsed, because the allowed date parts are chosen
    // from it. The setting stays in the container, so each row sets it again.
    objs_->IBServerOptions().SetSQLServerVersion(c.version);
    // The body always belongs to a procedure that declares X. That is why the NEW.X row is an
    // error: NEW and OLD need a trigger.
    TPrcData* p =
        Procedure("P_DATA" + std::to_string(++n), "DECLARE VARIABLE X INTEGER;\r\nBEGIN\r\n  " + statement + "\r\nEND");
    TIbExParser parser(objs_);
    std::vector<std::string> errors;
    parser.OnErrorMessage = [&errors](const void*, const std::string& text) { errors.push_back(text); };
    parser.ParseObjectSource(p);
    if (*c.error == '\0') {
      EXPECT_EQ(parser.ObjectErrors(), 0) << (errors.empty() ? "" : errors.front());
    } else {
      // Only the first error is compared, and as a substring, because the handler's text also
      // carries the object prefix and may carry the position. Later errors caused by the first are
      // of no interest here.
      ASSERT_FALSE(errors.empty());
      EXPECT_NE(errors.front().find(c.error), std::string::npos) << errors.front();
    }
  }
}

// Shows that broken input ends normally. The short bodies are checked only for returning without
// an exception; how many errors each reports is left open.
TEST_F(Psql, MangledBodiesNeverHangOrRaise) {
  const char* bodies[] = {"", "BEGIN", "END END END", "((((((((((", "BEGIN SELECT FROM WHERE; END",
                          "BEGIN X = 'unterminated", "/* open comment", "BEGIN IF THEN ELSE; END", ":::::",
                          "BEGIN FOR SELECT * FROM (((CLIENTS)) INTO DO; END", "BEGIN X = CASE WHEN END; END"};
  int n = 0;
  for (const char* body : bodies) {
    TPrcData* p = Procedure("M" + std::to_string(++n), body);
    TIbExParser parser(objs_);
    parser.OnErrorMessage = [](const void*, const std::string&) {};
    EXPECT_NO_THROW(parser.ParseObjectSource(p)) << body;
  }
  // Nested sub-selects are read in time proportional to n², not 2ⁿ.
  std::string nested = "BEGIN X = ";
  // Builds 24 nested selects around one innermost read of CLIENTS. If each level read its inner
  // select twice, the innermost would be read 2 to the power of 24 times, nearly 17 million, and
  // the test would seem to hang.
  for (int i = 0; i < 24; ++i) nested += "(SELECT ";
  nested += "NAME FROM CLIENTS)";
  // Starts at 1 because the innermost select is already closed by the line above: 23 closings here
  // plus that one match the 24 openings. NAME exists in both tables but belongs to CLIENTS, the
  // source of the select that names it.
  for (int i = 1; i < 24; ++i) nested += " FROM CITIES)";
  nested += "; END";
  TPrcData* q = Procedure("NESTED", nested);
  TIbExParser nestedParser(objs_);
  nestedParser.OnErrorMessage = [](const void*, const std::string&) {};
  nestedParser.ParseObjectSource(q);
  EXPECT_EQ(ParsedUsesOf(q), (V{"CLIENTS", "CITIES", "CLIENTS.NAME"}));
  // Five thousand brackets are far beyond the parser's depth limit of 200. The body is well
  // formed, so the error expected below can come only from the limit, which is there to stop
  // recursion before the stack runs out.
  std::string deep = "BEGIN X = " + std::string(5000, '(') + "1" + std::string(5000, ')') + "; END";
  TPrcData* p = Procedure("DEEP", deep);
  TIbExParser parser(objs_);
  parser.OnErrorMessage = [](const void*, const std::string&) {};
  parser.ParseObjectSource(p);
  EXPECT_GE(parser.ObjectErrors(), 1);
}


// --- objects built from DDL scripts ------------------------------------------

class Script : public ::testing::Test {
 protected:
  // Reads a script into the fixture's structure with a new parser. Neither the structure nor
  // errors_ is cleared, so a second call adds to what is there, and tests that loop must clear
  // both themselves. The server version is set back to 2.1 on each call; a test that needs another
  // version or another handler sets up its own parser instead. The parser is kept so that tests
  // can read its messages or feed it a further script.
  TObjs& Parse(const std::string& text) {
    objs_ = &structure_.Container();
    objs_->SetDatabaseType(dbInterBase);
    objs_->IBServerOptions().SetSQLServerVersion(st_Firebird_21);
    parser_ = std::make_unique<TIbExParser>(objs_);
    parser_->OnErrorMessage = [this](const void*, const std::string& t) { errors_.push_back(t); };
    parser_->ParseScript(SplitLines(text));
    return *objs_;
  }
  // Gives null when no table has that name, so tests can assert on the result before reading it.
  TFldData* Column(const std::string& table, const std::string& column) {
    auto* t = dynamic_cast<TTblData*>(FindTable(objs_, table));
    return t != nullptr ? t->FindField(column) : nullptr;
  }

  TDBStructure structure_;
  TObjs* objs_ = nullptr;
  std::unique_ptr<TIbExParser> parser_;
  std::vector<std::string> errors_;
};

// Each action takes two bits, starting at bit 1, and the sum is lowered by one and raised by the
// phase. Before insert or update: 1 shifted by 1 is 2, 2 shifted by 3 is 16, together 18, minus 1
// gives 17; after gives 18. After insert, update and delete: 2 + 16 + 96 - 1 + 1 = 114. The order
// of the actions therefore changes the number.
TEST(TriggerType, FormulaGivesTheServersNumbers) {
  EXPECT_EQ(TIbExParser::TriggerTypeOf(0, {1}), 1);
  EXPECT_EQ(TIbExParser::TriggerTypeOf(1, {1}), 2);
  EXPECT_EQ(TIbExParser::TriggerTypeOf(0, {2}), 3);
  EXPECT_EQ(TIbExParser::TriggerTypeOf(1, {3}), 6);
  EXPECT_EQ(TIbExParser::TriggerTypeOf(0, {1, 2}), 17);
  EXPECT_EQ(TIbExParser::TriggerTypeOf(1, {1, 2}), 18);
  EXPECT_EQ(TIbExParser::TriggerTypeOf(1, {1, 2, 3}), 114);
}

TEST_F(Script, DataTypesAndColumnOptionsAsWritten) {
  Parse("SET NAMES WIN1252;\n"
        "CREATE DOMAIN D_ZERO AS INTEGER DEFAULT 0;\n"
        "CREATE TABLE T (C CHAR, N NUMERIC, D DOUBLE PRECISION, V NCHAR VARYING(10), B BLOB SUB_TYPE TEXT SEGMENT SIZE 100,\n"
        "  B2 BLOB SUB_TYPE -1, B3 BLOB, W VARCHAR(5) CHARACTER SET win1252, Z D_ZERO DEFAULT 0,\n"
        "  A INTEGER [4, -1:2], ID INTEGER NOT NULL PRIMARY KEY, CO COMPUTED BY (ID * 2),\n"
        "  S VARCHAR(3) DEFAULT 'a;b' NOT NULL);");
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  struct Case {
    const char* column;
    int type, length, precision, scale, subType, segment;
  };
  // Holds the values that apply when the script leaves something out: CHAR has length 1, NUMERIC
  // has precision 9 and scale 0, a blob has a segment size of 80 and sub-type 0. SUB_TYPE TEXT is
  // stored as 1.
  const Case cases[] = {{"C", kDtChar, 1, 0, 0, 0, 0},      {"N", kDtNumeric, 0, 9, 0, 0, 0},
                        {"D", kDtDouble, 0, 0, 0, 0, 0},    {"V", kDtVarChar, 10, 0, 0, 0, 0},
                        {"B", kDtBlob, 0, 0, 0, 1, 100},    {"B2", kDtBlob, 0, 0, 0, -1, 80},
                        {"B3", kDtBlob, 0, 0, 0, 0, 80}};
  for (const auto& c : cases) {
    TFldData* f = Column("T", c.column);
    ASSERT_NE(f, nullptr) << c.column;
    EXPECT_EQ(f->DataType, c.type) << c.column;
    EXPECT_EQ(f->Length, c.length) << c.column;
    EXPECT_EQ(f->Precision, c.precision) << c.column;
    EXPECT_EQ(f->Scale, c.scale) << c.column;
    EXPECT_EQ(f->SubType, c.subType) << c.column;
    EXPECT_EQ(f->SegmentSize, c.segment) << c.column;
  }
  EXPECT_EQ(Column("T", "V")->CharSet, "ISO8859_1");
  EXPECT_EQ(Column("T", "W")->CharSet, "");   // the script's own character set
  EXPECT_EQ(Column("T", "Z")->DefaultValue, "");  // the domain's default
  // Array bounds are stored as pairs of lower and upper bound. A single number is the upper bound
  // with 1 below it, so [4, -1:2] becomes 1 to 4 and -1 to 2.
  EXPECT_EQ(Column("T", "A")->Dimensions, (std::vector<std::pair<int, int>>{{1, 4}, {-1, 2}}));
  EXPECT_FALSE(Column("T", "ID")->Nullable);
  // A computed column written without a type, as isql extracts it.
  ASSERT_NE(Column("T", "CO"), nullptr);
  EXPECT_EQ(Column("T", "CO")->Source, "(ID * 2)");
  ASSERT_NE(Column("T", "S"), nullptr);
  // The semicolon inside the quotes must not end the statement, and the default keeps its quotes
  // as written. NOT NULL after it must still be read as an option and not as part of the default.
  EXPECT_EQ(Column("T", "S")->DefaultValue, "'a;b'");
  EXPECT_FALSE(Column("T", "S")->Nullable);
  // The NOT NULL options create no constraint objects; the one entry is the primary key written in
  // the column ID.
  ASSERT_EQ(objs_->Constraints.Count(), 1);
  auto* pk = dynamic_cast<TCtrData*>(objs_->Constraints[0]);
  EXPECT_EQ(pk->ConstraintType(), 0);
  EXPECT_EQ(pk->Fields, (std::vector<std::string>{"ID"}));
}

// A domain whose check is named, as older tools write it: the check and the
// NOT NULL after it are kept, and the domain's own text reads back the same.
TEST_F(Script, ADomainWithANamedCheckKeepsTheCheckAndItsNotNull) {
  Parse("CREATE DOMAIN D_QTD AS INTEGER DEFAULT 1 CONSTRAINT CK_QTD CHECK (VALUE > 0) NOT NULL;\n"
        "CREATE DOMAIN D_UF AS CHAR(2) CONSTRAINT \"Uf Valida\" CHECK (VALUE IN ('SP', 'RJ'));\n");
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  auto* qtd = dynamic_cast<TDmnData*>(FindDomain(objs_, "D_QTD"));
  auto* uf = dynamic_cast<TDmnData*>(FindDomain(objs_, "D_UF"));
  ASSERT_NE(qtd, nullptr);
  ASSERT_NE(uf, nullptr);
  // The check is kept with its outer brackets and stops at the matching one, so the NOT NULL
  // behind it is left for the next option.
  EXPECT_EQ(qtd->TypeField().CheckSource, "(VALUE > 0)");
  EXPECT_FALSE(qtd->TypeField().Nullable);
  EXPECT_EQ(uf->TypeField().CheckSource, "(VALUE IN ('SP', 'RJ'))");
  // The text comes without a terminator, so the round trip below adds the semicolons before
  // reading it as a script.
  const std::string qtdText = qtd->GetCreateSQL();
  const std::string ufText = uf->GetCreateSQL();
  EXPECT_NE(qtdText.find("NOT NULL"), std::string::npos) << qtdText;
  // Round trip: the written domains, read again, write the same texts.
  TDBStructure again;
  TObjs* objs = &again.Container();
  objs->SetDatabaseType(dbInterBase);
  objs->IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  TIbExParser parser(objs);
  parser.ParseScript(SplitLines(qtdText + ";\n" + ufText + ";\n"));
  auto* qtdAgain = dynamic_cast<TDmnData*>(FindDomain(objs, "D_QTD"));
  auto* ufAgain = dynamic_cast<TDmnData*>(FindDomain(objs, "D_UF"));
  ASSERT_NE(qtdAgain, nullptr);
  ASSERT_NE(ufAgain, nullptr);
  // Compares the two generated texts with each other and not with a literal, so the layout of the
  // SQL may change as long as reading and writing stay in step.
  EXPECT_EQ(qtdAgain->GetCreateSQL(), qtdText);
  EXPECT_EQ(ufAgain->GetCreateSQL(), ufText);
}

TEST_F(Script, KeysIndicesAndTemporaryTablesAsWritten) {
  // Finds a constraint by name, or gives null. It reads objs_ when called, and objs_ is null until
  // Parse has run, so it must not be called earlier.
  auto constraint = [this](const std::string& name) -> TCtrData* {
    for (const auto& entry : objs_->Constraints)
      if (entry.obj->GetName() == name) return dynamic_cast<TCtrData*>(entry.obj);
    return nullptr;
  };
  Parse("CREATE TABLE P (ID INTEGER NOT NULL, CONSTRAINT PK_P PRIMARY KEY (ID));\n"
        "CREATE TABLE C (ID INTEGER NOT NULL, PID INTEGER,\n"
        "  CONSTRAINT FK_C FOREIGN KEY (PID) REFERENCES P (ID) ON DELETE CASCADE ON UPDATE SET NULL,\n"
        "  UNIQUE (PID) USING DESC INDEX IX_U);\n"
        "ALTER TABLE C ADD CONSTRAINT FK_C2 FOREIGN KEY (PID) REFERENCES P (ID) ON DELETE SET DEFAULT;\n"
        "ALTER TABLE C ADD NOVA VARCHAR(4) DEFAULT 'x';\n"
        "CREATE UNIQUE DESC INDEX IX_1 ON C (PID, ID);\n"
        "CREATE INDEX IX_2 ON C COMPUTED BY (PID + 1);\n"
        "ALTER INDEX IX_2 INACTIVE;\n"
        "CREATE GLOBAL TEMPORARY TABLE GT (A INTEGER) ON COMMIT PRESERVE ROWS;\n");
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  auto* fk = constraint("FK_C");
  ASSERT_NE(fk, nullptr);
  EXPECT_EQ(fk->RefTableName, "P");
  EXPECT_EQ(fk->DeleteRule, 2);  // cascade
  EXPECT_EQ(fk->UpdateRule, 4);  // set null
  auto* fk2 = constraint("FK_C2");
  ASSERT_NE(fk2, nullptr);
  EXPECT_EQ(fk2->DeleteRule, 3);  // set default
  // The UNIQUE constraint was written without a name, so it is found by its type, 1. The flag
  // makes the test fail if the loop never meets one, since the checks inside it would then be
  // skipped.
  bool unique = false;
  for (const auto& entry : objs_->Constraints)
    if (auto* c = dynamic_cast<TCtrData*>(entry.obj); c->ConstraintType() == 1) {
      unique = true;
      EXPECT_EQ(c->IndexName, "IX_U");
      EXPECT_TRUE(c->IndexDescending);
    }
  EXPECT_TRUE(unique);
  ASSERT_NE(Column("C", "NOVA"), nullptr);
  EXPECT_EQ(Column("C", "NOVA")->DefaultValue, "'x'");
  auto* ix1 = dynamic_cast<TIdxData*>(FindIndex(objs_, "IX_1"));
  ASSERT_NE(ix1, nullptr);
  EXPECT_TRUE(ix1->Unique);
  EXPECT_TRUE(ix1->Descending);
  EXPECT_EQ(ix1->Fields().size(), 2u);
  auto* ix2 = dynamic_cast<TIdxData*>(FindIndex(objs_, "IX_2"));
  ASSERT_NE(ix2, nullptr);
  // An expression index keeps its expression with the brackets in Source, in the same form as a
  // computed column.
  EXPECT_EQ(ix2->Source, "(PID + 1)");
  EXPECT_FALSE(ix2->Active);
  auto* gt = dynamic_cast<TTblData*>(FindTable(objs_, "GT"));
  ASSERT_NE(gt, nullptr);
  EXPECT_TRUE(gt->Temporary);
  // 2 stands for ON COMMIT PRESERVE ROWS.
  EXPECT_EQ(gt->OnCommit, 2);
}

// What a script says of its database (CREATE DATABASE or CONNECT, SET SQL
// DIALECT, SET NAMES) is the structure's, as an extraction's would be.
TEST_F(Script, WhatTheScriptSaysOfItsDatabaseReachesTheStructure) {
  // The structure starts with other settings, and the script has to replace them: dialect,
  // character set, page size and the connection's database, user and password all come from these
  // two statements.
  Parse("CREATE DATABASE 'loja.gdb' USER 'SYSDBA' PASSWORD 'segredo' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;\n"
        "SET SQL DIALECT 3;\n"
        "CREATE TABLE T (A INTEGER);\n");
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  EXPECT_EQ(objs_->IBServerOptions().SQLDialect(), 3);
  EXPECT_EQ(objs_->IBServerOptions().DBCharSet(), "WIN1252");
  EXPECT_EQ(objs_->IBServerOptions().DatabaseOptions().PageSize, 8192);
  EXPECT_EQ(objs_->ConnectionOptions.DatabaseName, "loja.gdb");
  EXPECT_EQ(objs_->ConnectionOptions.UserName, "SYSDBA");
  EXPECT_EQ(objs_->ConnectionOptions.Password, "segredo");
  // A script that names no database leaves the structure's connection as it was.
  objs_->ConnectionOptions.DatabaseName = "outra.gdb";
  // The same parser reads a second script that has no CREATE DATABASE. The name was changed by
  // hand just before, so the check would notice both a cleared name and the first script's name
  // written back.
  parser_->ParseScript(SplitLines("CREATE TABLE U (B INTEGER);\n"));
  EXPECT_EQ(objs_->ConnectionOptions.DatabaseName, "outra.gdb");
}

// Constraints of the IBExpert tool's own tables are left out when the
// compare options say so, and kept otherwise.
TEST_F(Script, ConstraintsOfToolTablesAreLeftOutOnlyWhenAsked) {
  // The script holds two ways to count as a tool constraint: PK_IBE_LOG has an ordinary name but
  // stands on the table IBE$LOG, and IBE$PK_T has the prefix itself but stands on the ordinary
  // table T.
  const char* script =
      "CREATE TABLE IBE$LOG (ID INTEGER NOT NULL, CONSTRAINT PK_IBE_LOG PRIMARY KEY (ID));\n"
      "CREATE TABLE T (ID INTEGER NOT NULL, CONSTRAINT IBE$PK_T PRIMARY KEY (ID), CONSTRAINT UQ_T UNIQUE (ID));\n";
  for (bool ignore : {false, true}) {
    SCOPED_TRACE(ignore);
    // Removes the objects of the round before; otherwise the second round would still find the
    // constraints that the first one kept. The option is set after clearing and before parsing,
    // because constraints are left out while the script is read.
    structure_.Container().Clear();
    structure_.Container().IBServerOptions().IBCompareOptions().IgnoreIBEObjects = ignore;
    Parse(script);
    std::vector<std::string> names;
    for (const auto& e : objs_->Constraints) names.push_back(e.obj->GetName());
    // With the option on, both tool constraints go and only UQ_T is left. The order is by name,
    // not by script: IBE$PK_T comes before PK_IBE_LOG although it is written later.
    const std::vector<std::string> expected =
        ignore ? std::vector<std::string>{"UQ_T"} : std::vector<std::string>{"IBE$PK_T", "PK_IBE_LOG", "UQ_T"};
    EXPECT_EQ(names, expected);
  }
}

TEST_F(Script, UnnamedConstraintsAndGrantsOverNamesDialectOneCannotWrite) {
  // A name dialect 1 cannot write bare (here one starting with "_") must not
  // stop the script's reading: unnamed objects over it are still paired.
  Parse("SET SQL DIALECT 1;\n"
        "CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY, C INTEGER);\n"
        "ALTER TABLE P ADD UNIQUE (_C);\n"
        "ALTER TABLE P ADD CHECK (_C > 0);\n"
        "GRANT UPDATE (_C) ON P TO SOMEONE;\n");
  // The three are the primary key on ID, the UNIQUE over _C and the CHECK over _C. The counts show
  // that reading went on to the last statement; whether errors were reported is not checked.
  EXPECT_EQ(objs_->Constraints.Count(), 3);
  EXPECT_EQ(objs_->Grants.Count(), 1);
}

TEST_F(Script, RoutinesTriggersGrantsAndComments) {
  // The bodies contain semicolons, so the script switches its terminator to ^ around them and back
  // again. The last DESCRIBE names a trigger that does not exist, which is passed over without an
  // error.
  Parse("CREATE TABLE X (ID INTEGER, NAME VARCHAR(10), CONSTRAINT PK_X PRIMARY KEY (ID), PRIMARY KEY (NAME));\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P RETURNS (R INTEGER) AS\nBEGIN\n  R = 1;\n  SUSPEND;\nEND^\n"
        "CREATE TRIGGER T FOR X AFTER INSERT OR UPDATE POSITION 5 AS\nBEGIN\n  NEW.ID = 1;\nEND^\n"
        "CREATE TRIGGER TC ON CONNECT AS BEGIN END^\n"
        "SET TERM ; ^\n"
        "ALTER TRIGGER T INACTIVE;\n"
        "GRANT SELECT, UPDATE ON X TO SOMEONE;\n"
        "COMMENT ON TABLE X IS 'tabela';\n"
        "COMMENT ON COLUMN X.NAME IS 'nome';\n"
        "COMMENT ON COLUMN X.NAME IS NULL;\n"
        "DESCRIBE PROCEDURE P 'rotina';\n"
        "DESCRIBE FIELD ID TABLE X 'chave';\n"
        "DESCRIBE PARAMETER R PROCEDURE P 'resultado';\n"
        "DESCRIBE TRIGGER NAO_EXISTE 'nada';\n");
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  auto* p = dynamic_cast<TPrcData*>(FindProcedure(objs_, "P"));
  ASSERT_NE(p, nullptr);
  // A procedure's source starts at BEGIN, without the AS, and its lines are joined with CR LF even
  // though the script used bare LF. A trigger's source, checked below, keeps its AS.
  EXPECT_EQ(p->Source, "BEGIN\r\n  R = 1;\r\n  SUSPEND;\r\nEND");
  ASSERT_EQ(p->OutputParams().size(), 1u);
  auto* t = dynamic_cast<TTrgData*>(FindTrigger(objs_, "T"));
  ASSERT_NE(t, nullptr);
  // After insert or update, by the formula of TriggerTypeOf: 2 + 16 - 1 + 1 = 18. Moment and
  // Events hold the same facts in separate fields and must agree with it.
  EXPECT_EQ(t->TriggerType, 18);
  EXPECT_EQ(t->Moment, TTrgData::kMomentAfter);
  EXPECT_EQ(t->Events, TTrgData::kEventInsert | TTrgData::kEventUpdate);
  EXPECT_EQ(t->Position, 5);
  EXPECT_FALSE(t->Active);
  EXPECT_EQ(t->TableName(), "X");
  EXPECT_TRUE(t->Source.starts_with("AS"));
  // Filled without an explicit call, because ParseScript also parses the bodies and links them
  // once the statements have been read.
  EXPECT_EQ(ParsedUsesOf(t), (V{"X.ID"}));
  auto* tc = dynamic_cast<TTrgData*>(FindTrigger(objs_, "TC"));
  ASSERT_NE(tc, nullptr);
  // A database trigger has no table, so the word DATABASE takes its place and the event is kept
  // apart in DatabaseEvent.
  EXPECT_EQ(tc->TableName(), "DATABASE");
  EXPECT_EQ(tc->DatabaseEvent, "CONNECT");
  // One GRANT with two privileges makes one object that holds both.
  ASSERT_EQ(objs_->Grants.Count(), 1);
  auto* g = dynamic_cast<TGntData*>(objs_->Grants[0]);
  EXPECT_TRUE(g->Has(gpSelect));
  EXPECT_TRUE(g->Has(gpUpdate));
  EXPECT_EQ(g->ObjectKind, dboTable);
  EXPECT_EQ(g->GranteeKind, dboUser);
  EXPECT_EQ(g->GrantCategory, coUserGrant);
  EXPECT_EQ(FindTable(objs_, "X")->Description, "tabela");
  // The earlier comment 'nome' is removed again by IS NULL, so an empty description here means the
  // second statement was applied.
  EXPECT_EQ(Column("X", "NAME")->Description, "");
  EXPECT_EQ(FindProcedure(objs_, "P")->Description, "rotina");
  EXPECT_EQ(Column("X", "ID")->Description, "chave");
  EXPECT_EQ(p->OutputParams().front()->Description, "resultado");
  EXPECT_EQ(objs_->Constraints.Count(), 1);  // the second primary key is a note, not a constraint
}

TEST_F(Script, DescribeWritesTheDescriptionOfEveryKindItNames) {
  // Each object gets its own description text, so one written to the wrong object shows up. The
  // objects must be created before the DESCRIBE lines, which look them up by name.
  Parse("CREATE DOMAIN D AS INTEGER;\n"
        "CREATE EXCEPTION E 'falhou';\n"
        "DECLARE EXTERNAL FUNCTION F INTEGER RETURNS INTEGER BY VALUE ENTRY_POINT 'f' MODULE_NAME 'm';\n"
        "CREATE GENERATOR G;\n"
        "CREATE GENERATOR S;\n"
        "CREATE ROLE R;\n"
        "CREATE TABLE X (ID INTEGER, NOME VARCHAR(10));\n"
        "CREATE INDEX IX ON X (NOME);\n"
        "CREATE VIEW V (VID) AS SELECT ID FROM X;\n"
        "SET TERM ^ ;\n"
        "CREATE PROCEDURE P (A INTEGER) RETURNS (B INTEGER) AS\nBEGIN\n  B = A;\n  SUSPEND;\nEND^\n"
        "CREATE TRIGGER T FOR X BEFORE INSERT AS\nBEGIN\n  NEW.ID = 1;\nEND^\n"
        "SET TERM ; ^\n"
        "DESCRIBE DOMAIN D 'dominio';\n"
        "DESCRIBE EXCEPTION E 'excecao';\n"
        "DESCRIBE FUNCTION F 'funcao';\n"
        "DESCRIBE GENERATOR G 'gerador';\n"
        "DESCRIBE SEQUENCE S 'sequencia';\n"
        "DESCRIBE INDEX IX 'indice';\n"
        "DESCRIBE PROCEDURE P 'rotina';\n"
        "DESCRIBE ROLE R 'papel';\n"
        "DESCRIBE TABLE X 'tabela';\n"
        "DESCRIBE TRIGGER T 'gatilho';\n"
        "DESCRIBE VIEW V 'visao';\n"
        "DESCRIBE FIELD NOME TABLE X 'coluna';\n"
        "DESCRIBE FIELD VID VIEW V 'coluna da visao';\n"
        "DESCRIBE PARAMETER A PROCEDURE P 'entrada';\n"
        "DESCRIBE PARAMETER B PROCEDURE P 'saida';\n");
  EXPECT_TRUE(errors_.empty()) << errors_.front();
  auto* p = dynamic_cast<TPrcData*>(FindProcedure(objs_, "P"));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->InputParams().size(), 1u);
  ASSERT_EQ(p->OutputParams().size(), 1u);
  // The view is fetched and checked before the table of cases, because that table already calls
  // FindColumnObj on it.
  TDbObj* view = FindView(objs_, "V");
  ASSERT_NE(view, nullptr);
  // GENERATOR and SEQUENCE both lead to the generator list. FIELD works for the columns of tables
  // and of views, and PARAMETER finds input and output parameters alike.
  const struct {
    const char* what;
    const TDbObj* object;
    const char* description;
  } cases[] = {
      {"domain", FindDomain(objs_, "D"), "dominio"},
      {"exception", FindException(objs_, "E"), "excecao"},
      {"external function", FindUDF(objs_, "F"), "funcao"},
      {"generator", FindGenerator(objs_, "G"), "gerador"},
      {"sequence", FindGenerator(objs_, "S"), "sequencia"},
      {"index", FindIndex(objs_, "IX"), "indice"},
      {"procedure", p, "rotina"},
      {"role", FindRole(objs_, "R"), "papel"},
      {"table", FindTable(objs_, "X"), "tabela"},
      {"trigger", FindTrigger(objs_, "T"), "gatilho"},
      {"view", view, "visao"},
      {"table column", Column("X", "NOME"), "coluna"},
      {"view column", view->FindColumnObj("VID"), "coluna da visao"},
      {"input parameter", p->InputParams().front().get(), "entrada"},
      {"output parameter", p->OutputParams().front().get(), "saida"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(c.object, nullptr);
    EXPECT_EQ(c.object->Description, c.description);
  }
}

TEST_F(Script, DescribeOfAnUnknownKindOrOwnerDescribesNothing) {
  Parse("CREATE TABLE X (ID INTEGER);\n"
        "DESCRIBE COLUMN ID TABLE X 'nao';\n"
        "DESCRIBE FIELD ID PROCEDURE X 'nao';\n"
        "DESCRIBE PARAMETER ID TABLE X 'nao';\n"
        "DESCRIBE TABLE NAO_EXISTE 'nada';\n");
  ASSERT_FALSE(errors_.empty());
  EXPECT_TRUE(errors_.front().starts_with("Unknown DESCRIBE statement.")) << errors_.front();
  // Three statements are unknown: COLUMN is no kind, FIELD cannot belong to a procedure, and
  // PARAMETER cannot belong to a table. The fourth uses a known kind with a name that does not
  // exist, so it is not counted. The messages hold the bare text and can be compared for equality,
  // while the handler's text may have more after it.
  int unknown = 0;
  for (const auto& message : parser_->Messages().Items()) unknown += message.Text == "Unknown DESCRIBE statement.";
  EXPECT_EQ(unknown, 3);
  EXPECT_EQ(FindTable(objs_, "X")->Description, "");
  EXPECT_EQ(Column("X", "ID")->Description, "");
}

// Each statement of a script is logged once, in the words of its kind; a
// constraint with the words of where it is written.
TEST_F(Script, EachStatementIsLoggedOnceInItsOwnWords) {
  // The parser is set up by hand because the log handler has to be in place before the script is
  // read, and the fixture's Parse creates its own parser.
  std::vector<std::string> lines;
  objs_ = &structure_.Container();
  objs_->SetDatabaseType(dbInterBase);
  objs_->IBServerOptions().SetSQLServerVersion(st_Firebird_21);
  parser_ = std::make_unique<TIbExParser>(objs_);
  parser_->OnLogNextLine = [&lines](const void*, const std::string& text) { lines.push_back(text); };
  parser_->ParseScript(SplitLines(
      "CREATE DOMAIN D AS INTEGER;\n"
      "CREATE TABLE P (ID INTEGER NOT NULL, PRIMARY KEY (ID));\n"
      "CREATE TABLE C (ID INTEGER NOT NULL, P_ID INTEGER REFERENCES P (ID), CONSTRAINT PK_C PRIMARY KEY (ID));\n"
      "ALTER TABLE C ADD CONSTRAINT FK_C FOREIGN KEY (P_ID) REFERENCES P (ID);\n"
      "CREATE INDEX IX_C ON C (P_ID);\n"
      "ALTER INDEX IX_C INACTIVE;\n"
      "CREATE GENERATOR G;\nCREATE SEQUENCE S;\nSET GENERATOR G TO 5;\n"
      "CREATE EXCEPTION E 'falhou';\nALTER EXCEPTION E 'falhou de novo';\n"
      "SET TERM ^ ;\nCREATE TRIGGER T FOR C BEFORE INSERT AS BEGIN END^\nSET TERM ; ^\n"
      "GRANT SELECT, UPDATE ON C TO SOMEONE;\n"));
  // Drops the progress lines of the parse and link phases, so that only the lines about statements
  // are compared.
  std::vector<std::string> logged;
  for (const auto& line : lines)
    if (!line.starts_with("Parse Script") && !line.starts_with("Linking") && !line.starts_with("Remove index"))
      logged.push_back(line);
  // A foreign key gives two lines, numbered 1 and 2, whether it is written in a column, in the
  // table or by ALTER TABLE. An unnamed primary key is logged as Primary Key, a named one inside
  // CREATE TABLE as Constraint. ALTER INDEX stands before the generators in the script but is
  // logged after the trigger, with the index's CREATE text.
  EXPECT_EQ(logged, (V{"Domain: D",
                       "Table: P",
                       "Primary Key: ALTER TABLE P ADD PRIMARY KEY (ID)",
                       "Table: C",
                       "Foreign key 1: ALTER TABLE C ADD FOREIGN KEY (P_ID) REFERENCES P (ID)",
                       "Foreign key 2: ALTER TABLE C ADD FOREIGN KEY (P_ID) REFERENCES P (ID)",
                       "Constraint: ALTER TABLE C ADD CONSTRAINT PK_C PRIMARY KEY (ID)",
                       "Foreign key 1: ALTER TABLE C ADD CONSTRAINT FK_C FOREIGN KEY (P_ID) REFERENCES P (ID)",
                       "Foreign key 2: ALTER TABLE C ADD CONSTRAINT FK_C FOREIGN KEY (P_ID) REFERENCES P (ID)",
                       "Index: CREATE INDEX IX_C ON C (P_ID)",
                       "Generator: G",
                       "Generator: S",
                       "Generator: G",
                       "Exception: E",
                       "Exception: E",
                       "Trigger: T",
                       "Alter index: CREATE INDEX IX_C ON C(P_ID)",
                       "Grant: GRANT SELECT, UPDATE ON C TO SOMEONE"}));
}

// What a statement's grammar does not allow is an error in its words; the
// rest of the script is still read.
TEST_F(Script, GrammarErrorsOfObjectsAreSaidInTheirWords) {
  // An empty error means the script must be read without any. The blob row also pins the position:
  // ONE fills columns 44 to 46 and the reported 48 is the semicolon, so the position is where
  // reading stood when the error was raised, not where the wrong word begins.
  const struct {
    const char* script;
    const char* error;  // the first error; empty: none
  } cases[] = {
      {"SET TERM ^ ;\nCREATE TRIGGER T FOR X POSITION 1 AS BEGIN END^\n", "Must be: BEFORE / AFTER"},
      {"SET TERM ^ ;\nCREATE TRIGGER T FOR X ACTIVE INSERT AS BEGIN END^\n", "Must be: BEFORE / AFTER"},
      {"SET TERM ^ ;\nCREATE TRIGGER T ACTIVE ON CONNECT POSITION 0 AS BEGIN END^\n", ""},
      {"SET TERM ^ ;\nALTER TRIGGER T INACTIVE POSITION 2^\n", ""},
      {"CREATE TABLE X (A INTEGER DEFAULT *);\n", "DEFAUT <value> error..."},
      {"CREATE TABLE X (A INTEGER DEFAULT CURRENT_USER, B INTEGER DEFAULT -1, C INTEGER DEFAULT (1 + 2));\n", ""},
      {"ALTER INDEX IX MAYBE;\n", "Must be: ACTIVE/INACTIVE (ALTER INDEX... declaration)"},
      // Inside a table, the position names the table and the column.
      {"CREATE TABLE X (A INTEGER, B BLOB SUB_TYPE ONE);\n",
       "Unknown blob-subtype.\r\nScript:  Line:1 Pos:48\r\n Table:X Field:B "},
      {"CREATE TABLE X (A INTEGER, CONSTRAINT C NOT NULL);\n", "Missing: PRIMARY... or UNIQUE..."},
      {"CREATE GLOBAL TEMPORARY TABLE X (A INTEGER) ON COMMIT KEEP ROWS;\n", "Must be: DELETE ROWS / PRESERVE ROWS."},
      {"CREATE TABLE X (A INTEGER, B INTEGER REFERENCES Y (ID) ON INSERT CASCADE);\n", "Missing: UPDATE/DELETE"},
      {"CREATE TABLE X (A INTEGER, B INTEGER REFERENCES Y (ID) ON DELETE SET ZERO);\n", "Missing: DEFAULT/NULL"},
      {"CREATE TABLE X (A INTEGER, B INTEGER REFERENCES Y (ID) ON DELETE RESTRICT);\n",
       "Unknown action into UPDATE/DELETE rule."},
      {"CREATE TABLE X (A INTEGER, B INTEGER REFERENCES Y (ID) ON DELETE NO WAY);\n", "Must be: ACTION"},
      {"DECLARE EXTERNAL FUNCTION F INTEGER BY NAME RETURNS INTEGER ENTRY_POINT 'f' MODULE_NAME 'm';\n",
       "Must be: BY DESCRIPTOR / BY VALUE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    // Parse adds to both the error list and the structure, so each row starts by emptying them.
    // Otherwise front() below could return an earlier row's error.
    errors_.clear();
    structure_.Clear();
    Parse(c.script);
    if (*c.error == '\0') {
      EXPECT_TRUE(errors_.empty()) << errors_.front();
    } else {
      ASSERT_FALSE(errors_.empty());
      EXPECT_NE(errors_.front().find(c.error), std::string::npos) << errors_.front();
    }
  }
}

// Firebird 3 writes a sequence's start and step in its declaration; the
// defaults stay unwritten, and older servers read no such clause.
TEST_F(Script, AFirebird3SequenceKeepsItsStartAndStep) {
  // Start and step are kept as text and independently of each other. The defaults, 0 and 1, are
  // stored as empty, so a sequence written with them equals one written without. The start of
  // -5000000000 lies below the 32-bit minimum of -2147483648 and must come through unchanged.
  const struct {
    TIBSQLServerVersionType version;
    const char* script;
    const char* startWith;
    const char* incrementBy;
  } cases[] = {
      {st_Firebird_30, "CREATE SEQUENCE S START WITH 100 INCREMENT BY 5;", "100", "5"},
      {st_Firebird_30, "CREATE SEQUENCE S START WITH 0 INCREMENT BY 1;", "", ""},
      {st_Firebird_30, "CREATE SEQUENCE S START WITH -5000000000;", "-5000000000", ""},
      {st_Firebird_30, "CREATE SEQUENCE S INCREMENT BY -1;", "", "-1"},
      {st_Firebird_21, "CREATE SEQUENCE S;", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    structure_.Clear();
    // Repeats the fixture's setup instead of calling Parse, which would set the version to 2.1,
    // and the START and INCREMENT clauses are read only for Firebird 3.
    objs_ = &structure_.Container();
    objs_->SetDatabaseType(dbInterBase);
    objs_->IBServerOptions().SetSQLServerVersion(c.version);
    errors_.clear();
    parser_ = std::make_unique<TIbExParser>(objs_);
    parser_->OnErrorMessage = [this](const void*, const std::string& t) { errors_.push_back(t); };
    parser_->ParseScript(SplitLines(c.script));
    EXPECT_TRUE(errors_.empty()) << errors_.front();
    auto* sequence = dynamic_cast<TGnrData*>(FindGenerator(objs_, "S"));
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->StartWith, c.startWith);
    EXPECT_EQ(sequence->IncrementBy, c.incrementBy);
  }
}

}  // namespace
}  // namespace updater::engine

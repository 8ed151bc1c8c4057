-- Names that only a delimited identifier writes, an embedded double quote
-- among them.
--@ master
CREATE TABLE "Pedido ""Especial""" ("Id" INTEGER NOT NULL, "valor ""bruto""" NUMERIC(15,2), "ORDER" INTEGER,
  CONSTRAINT "PK ""Pedido""" PRIMARY KEY ("Id"));
CREATE INDEX "IX ""valor""" ON "Pedido ""Especial""" ("valor ""bruto""");
CREATE VIEW "V ""Pedido""" ("Id", "Valor") AS SELECT "Id", "valor ""bruto""" FROM "Pedido ""Especial""";
CREATE EXCEPTION "E ""falta""" 'Falta o ''valor''';
SET TERM ^ ;
CREATE PROCEDURE "P ""soma""" RETURNS ("T" NUMERIC(18,2)) AS
BEGIN
  SELECT SUM("valor ""bruto""") FROM "Pedido ""Especial""" INTO :"T";
  IF ("T" IS NULL) THEN EXCEPTION "E ""falta""";
  SUSPEND;
END^
SET TERM ; ^
--@ target

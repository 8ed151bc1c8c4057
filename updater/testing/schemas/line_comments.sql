-- Sources that hold line comments, kept by Firebird as typed: defaults,
-- computed columns, computed indices, checks, and a domain's default and
-- check. The target has one table in an older shape; the other is new.
-- Domain checks are typed CHECK( as the update writes them back.
--@ master
CREATE DOMAIN D_QUEM AS VARCHAR(31)
  DEFAULT CURRENT_ROLE -- quem rodou
;
CREATE DOMAIN D_POSITIVO AS INTEGER CHECK(VALUE > 0 -- só positivos
  ) -- fim do domínio
;
CREATE DOMAIN D_TRACO AS VARCHAR(10) DEFAULT '--x' CHECK(VALUE <> '-- y');
CREATE TABLE REGISTRO (
  ID INTEGER NOT NULL,
  QUEM VARCHAR(31) DEFAULT CURRENT_ROLE -- who ran it
  ,
  NOTA VARCHAR(20) DEFAULT 'a' -- it's 'quoted'
  ,
  DOBRO COMPUTED BY (ID * 2 -- dobro
  ),
  MAIS_UM COMPUTED BY (ID + 1) -- trailing
  ,
  AUTOR D_QUEM,
  TRACO D_TRACO,
  QTD D_POSITIVO,
  CONSTRAINT PK_REGISTRO PRIMARY KEY (ID),
  CONSTRAINT CK_ID CHECK (ID > 0 -- positivo
  ),
  CONSTRAINT CK_NOTA CHECK (NOTA <> 'x') -- não x
);
CREATE TABLE REGISTRO_NOVO (
  ID INTEGER NOT NULL,
  QUEM VARCHAR(31) DEFAULT CURRENT_ROLE -- who ran it
  ,
  DOBRO COMPUTED BY (ID * 2) -- dobro
  ,
  QTD D_POSITIVO DEFAULT 1 -- um
  ,
  CONSTRAINT CK_NOVO CHECK (ID > 0) -- positivo
);
CREATE INDEX IX_REGISTRO_CHAVE ON REGISTRO COMPUTED BY (ID -- chave
  + 1);
CREATE INDEX IX_REGISTRO_FIM ON REGISTRO COMPUTED BY (ID + 2) -- fim
;
--@ target
CREATE TABLE REGISTRO (
  ID INTEGER NOT NULL,
  QUEM VARCHAR(31),
  NOTA VARCHAR(20) DEFAULT 'b',
  CONSTRAINT PK_REGISTRO PRIMARY KEY (ID));
INSERT INTO REGISTRO (ID, QUEM, NOTA) VALUES (1, 'ana', 'b');

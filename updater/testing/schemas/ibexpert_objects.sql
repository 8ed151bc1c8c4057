-- The target holds IBExpert's own objects (names beginning "IBE$"): a
-- table with its rows, its key and a generator. They are the tool's,
-- not the shop's structure: the update leaves them as they are, and the
-- check after it reads the database the way the update read it.
--@ dialect 1
--@ master
CREATE TABLE CLIENTE (ID INTEGER NOT NULL, NOME VARCHAR(30), CONSTRAINT PK_CLIENTE PRIMARY KEY (ID));
--@ target
CREATE TABLE CLIENTE (ID INTEGER NOT NULL, CONSTRAINT PK_CLIENTE PRIMARY KEY (ID));
CREATE TABLE IBE$VERSION_HISTORY (IBE$VH_ID INTEGER NOT NULL, IBE$VH_SQL VARCHAR(100),
  CONSTRAINT IBE$PK_VH PRIMARY KEY (IBE$VH_ID));
CREATE GENERATOR IBE$VH_GEN;
INSERT INTO IBE$VERSION_HISTORY VALUES (1, 'ALTER TABLE CLIENTE');
INSERT INTO CLIENTE VALUES (7);
--@ expect-target-only IBE$VERSION_HISTORY IBE$VH_GEN IBE$PK_VH IBE$VH_ID IBE$VH_SQL
--@ rows IBE$VERSION_HISTORY

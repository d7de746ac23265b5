<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>ExplorerMainWindow</name>
    <message>
        <source>Tavelin Explorer</source>
        <translation>Tavelin Explorer</translation>
    </message>
</context>
<context>
    <name>FileOps</name>
    <message>
        <source>Cannot move or copy “%1” into itself.</source>
        <translation>Impossible de déplacer ou de copier « %1 » dans lui-même.</translation>
    </message>
    <message>
        <source>%1 failed (code %2). %3</source>
        <translation>Échec de %1 (code %2). %3</translation>
    </message>
    <message>
        <source>Select files to compress first.</source>
        <translation>Sélectionnez d’abord les fichiers à compresser.</translation>
    </message>
    <message>
        <source>Invalid name.</source>
        <translation>Nom non valide.</translation>
    </message>
    <message>
        <source>“%1” already exists.</source>
        <translation>« %1 » existe déjà.</translation>
    </message>
</context>
</TS>

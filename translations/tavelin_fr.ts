<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>Permission</name>
    <message>
        <source>Accessibility</source>
        <translation>Accessibilité</translation>
    </message>
    <message>
        <source>Input Monitoring</source>
        <translation>Surveillance de l’entrée</translation>
    </message>
    <message>
        <source>Screen Recording</source>
        <translation>Enregistrement de l’écran</translation>
    </message>
    <message>
        <source>Move, snap and minimize windows, and remap the keyboard.</source>
        <translation>Déplacer, aimanter et réduire les fenêtres, et réaffecter le clavier.</translation>
    </message>
    <message>
        <source>Read the keyboard and scroll wheel for Windows shortcuts.</source>
        <translation>Lire le clavier et la molette de défilement pour les raccourcis Windows.</translation>
    </message>
    <message>
        <source>Optional: window thumbnails, screenshots and screen recordings. Without it, icons and titles replace thumbnails.</source>
        <translation>Facultatif : vignettes des fenêtres, captures d’écran et enregistrements de l’écran. Sans cela, des icônes et des titres remplacent les vignettes.</translation>
    </message>
</context>
</TS>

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
<context>
    <name>CapturePrefs</name>
    <message>
        <source>Screenshot {date} {time}</source>
        <translation>Capture d’écran {date} {time}</translation>
    </message>
</context>
<context>
    <name>KeyNames</name>
    <message>
        <source>Enter</source>
        <translation>Entrée</translation>
    </message>
    <message>
        <source>Space</source>
        <translation>Espace</translation>
    </message>
    <message>
        <source>Backspace</source>
        <translation>Retour arrière</translation>
    </message>
    <message>
        <source>Esc</source>
        <translation>Échap</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Suppr</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>Début</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>PgUp</source>
        <translation>Pg préc</translation>
    </message>
    <message>
        <source>PgDn</source>
        <translation>Pg suiv</translation>
    </message>
    <message>
        <source>PrtScn</source>
        <translation>Impr écran</translation>
    </message>
</context>
<context>
    <name>Mods</name>
    <message>
        <source>Shift</source>
        <translation>Maj</translation>
    </message>
</context>
<context>
    <name>RecordingPrefs</name>
    <message>
        <source>{source} {date} at {time}</source>
        <translation>{source} {date} à {time}</translation>
    </message>
</context>
<context>
    <name>TaskbarPreset</name>
    <message>
        <source>Night</source>
        <translation>Nuit</translation>
    </message>
    <message>
        <source>Ocean</source>
        <translation>Océan</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Violet</translation>
    </message>
    <message>
        <source>Sunset</source>
        <translation>Coucher de soleil</translation>
    </message>
    <message>
        <source>Forest</source>
        <translation>Forêt</translation>
    </message>
</context>
</TS>

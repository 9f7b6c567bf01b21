<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>ImageExtensions</name>
    <message>
        <source>Fichiers images (*.jpg, *.bmp,*.png; *.jpeg; *.heic; *.heif; *.webp; *.tif; *.tiff; *.avif)| *.jpg; *.bmp; *.png ;*.jpeg; *.heic; *.heif; *.webp; *.tif; *.tiff; *.avif</source>
        <translation>Image files (*.jpg, *.bmp,*.png; *.jpeg; *.heic; *.heif; *.webp; *.tif; *.tiff; *.avif)| *.jpg; *.bmp; *.png ;*.jpeg; *.heic; *.heif; *.webp; *.tif; *.tiff; *.avif</translation>
    </message>
</context>
<context>
    <name>ImageWriter</name>
    <message>
        <source>Le fichier %1 n&apos;a pas été enregistré : son nom doit finir par .bmp, .jpg, .jpeg ou .png.</source>
        <translation>The file %1 was not saved: its name must end in .bmp, .jpg, .jpeg or .png.</translation>
    </message>
    <message>
        <source>L&apos;image n&apos;a pas pu être codée pour le fichier %1.</source>
        <translation>The picture could not be encoded for the file %1.</translation>
    </message>
    <message>
        <source>Le fichier %1 n&apos;a pas pu être écrit :
%2</source>
        <translation>The file %1 could not be written:
%2</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>ce n&apos;est pas un fichier ordinaire</source>
        <translation>it is not a regular file</translation>
    </message>
    <message>
        <source>%1 octets, au-delà des %2 permis</source>
        <translation>%1 bytes, more than the %2 allowed</translation>
    </message>
    <message>
        <source>lecture incomplète</source>
        <translation>incomplete read</translation>
    </message>
</context>
<context>
    <name>LocalFile</name>
    <message>
        <source>écriture incomplète (disque plein ?)</source>
        <translation>incomplete write (disk full?)</translation>
    </message>
</context>
<context>
    <name>PlayListWriter</name>
    <message>
        <source>Impossible d&apos;enregistrer la playlist &quot;%1&quot; :
%2</source>
        <translation>The playlist &quot;%1&quot; could not be saved:
%2</translation>
    </message>
</context>
<context>
    <name>PrintAll</name>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Impression de la feuille %1 sur %2…</source>
        <translation>Printing sheet %1 of %2…</translation>
    </message>
    <message>
        <source>Impression de la photo %1 sur %2…</source>
        <translation>Printing photo %1 of %2…</translation>
    </message>
    <message>
        <source>Les %1 feuilles sont envoyées.
L&apos;imprimante en a reçu %2 sur %1…</source>
        <translation>All %1 sheets have been sent.
The printer has received %2 of %1…</translation>
    </message>
    <message>
        <source>Les %1 photos sont envoyées.
L&apos;imprimante en a reçu %2 sur %1…</source>
        <translation>All %1 photos have been sent.
The printer has received %2 of %1…</translation>
    </message>
</context>
<context>
    <name>PrintSetup</name>
    <message>
        <source>L&apos;image déborde sur des zones non imprimables.<byte value="xd"/>
Voulez-vous augmenter la marge jusqu&apos;à avoir une image bien centrée sur le papier ?</source>
        <translation>The picture runs over areas the printer cannot print.<byte value="xd"/>
Do you want to widen the margin until the picture sits well centred on the paper?</translation>
    </message>
    <message>
        <source>Voulez-vous vraiment imprimer ces %1 images ?</source>
        <translation>Do you really want to print these %1 pictures?</translation>
    </message>
    <message>
        <source>Ces photos n&apos;ont pas été imprimées : elles ont été retirées de la liste, ou leur fichier du disque, pendant l&apos;impression.<byte value="xd"/>
%1</source>
        <translation>These photos were not printed: they were removed from the list, or their file from the disk, while printing.<byte value="xd"/>
%1</translation>
    </message>
    <message>
        <source>Aucune imprimante n&apos;est installée.<byte value="xd"/>
Installez une imprimante, puis recommencez l&apos;impression.</source>
        <translation>No printer is installed.<byte value="xd"/>
Install a printer, then print again.</translation>
    </message>
    <message>
        <source>L&apos;imprimante « %1 » n&apos;a pas accepté le document.<byte value="xd"/>
L&apos;impression est interrompue.</source>
        <translation>The printer “%1” did not accept the document.<byte value="xd"/>
Printing has stopped.</translation>
    </message>
    <message>
        <source>Définir les paramètres de l&apos;impression<byte value="xd"/>
puis Imprimer ou Annuler</source>
        <translation>Set the print options,<byte value="xd"/>
then Print or Cancel</translation>
    </message>
    <message>
        <source>Imprimer directement, sans modifier les paramètres de l&apos;impression.<byte value="xd"/>
Tapez F1 pour modifier ce comportement</source>
        <translation>Print at once, without changing the print options.<byte value="xd"/>
Press F1 to change this behaviour</translation>
    </message>
</context>
<context>
    <name>PrinterMedia</name>
    <message>
        <source>L&apos;imprimante « %1 » ne prend pas le papier « %2 » (%3 × %4 mm).<byte value="xd"/>
Formats acceptés par cette imprimante : %5.<byte value="xd"/>
Choisissez un autre papier. Rien n&apos;a été imprimé.</source>
        <translation>The printer “%1” does not take the paper “%2” (%3 × %4 mm).<byte value="xd"/>
Sizes this printer accepts: %5.<byte value="xd"/>
Choose another paper. Nothing was printed.</translation>
    </message>
    <message>
        <source>aucun</source>
        <translation>none</translation>
    </message>
    <message>
        <source>L&apos;imprimante « %1 » a refusé l&apos;impression : %2</source>
        <translation>The printer “%1” refused the print: %2</translation>
    </message>
    <message>
        <source>Aucune page n&apos;a été imprimée.</source>
        <translation>No page was printed.</translation>
    </message>
    <message>
        <source>1 page a été imprimée avant ce refus.</source>
        <translation>1 page was printed before the refusal.</translation>
    </message>
    <message>
        <source>%1 pages ont été imprimées avant ce refus.</source>
        <translation>%1 pages were printed before the refusal.</translation>
    </message>
    <message>
        <source><byte value="xd"/>
L&apos;impression des images suivantes est interrompue.</source>
        <translation><byte value="xd"/>
The pictures after it will not be printed.</translation>
    </message>
    <message>
        <source>L&apos;impression de « %1 » sur l&apos;imprimante « %2 » a été annulée en dehors de %3.</source>
        <translation>The print of “%1” on the printer “%2” was cancelled outside %3.</translation>
    </message>
    <message>
        <source>L&apos;imprimante « %1 » a été supprimée pendant l&apos;impression de « %2 » : la photo n&apos;a pas été imprimée.</source>
        <translation>The printer “%1” was removed while “%2” was printing: the photo was not printed.</translation>
    </message>
    <message>
        <source>Le travail d&apos;impression de « %1 » a disparu de l&apos;imprimante « %2 » (supprimé, ou effacé de l&apos;historique de CUPS) : rien ne dit que la photo a été imprimée.</source>
        <translation>The print job of “%1” has disappeared from the printer “%2” (deleted, or cleared from the CUPS history): there is no telling whether the photo was printed.</translation>
    </message>
    <message>
        <source>Le service d&apos;impression (CUPS) ne répond plus%1.<byte value="xd"/>
L&apos;impression de « %2 » sur l&apos;imprimante « %3 » n&apos;a pas été annulée : %4 la suit toujours et dira ce qu&apos;elle devient.</source>
        <translation>The print service (CUPS) no longer answers%1.<byte value="xd"/>
The print of “%2” on the printer “%3” was not cancelled: %4 keeps following it and will tell you what becomes of it.</translation>
    </message>
    <message>
        <source>l&apos;imprimante est en pause</source>
        <translation>the printer is paused</translation>
    </message>
    <message>
        <source>l&apos;imprimante est hors ligne</source>
        <translation>the printer is offline</translation>
    </message>
    <message>
        <source>il n&apos;y a plus de papier</source>
        <translation>it is out of paper</translation>
    </message>
    <message>
        <source>il faut mettre du papier</source>
        <translation>it needs paper</translation>
    </message>
    <message>
        <source>le papier est coincé</source>
        <translation>the paper is jammed</translation>
    </message>
    <message>
        <source>il n&apos;y a plus d&apos;encre</source>
        <translation>it is out of ink</translation>
    </message>
    <message>
        <source>le capot est ouvert</source>
        <translation>the cover is open</translation>
    </message>
    <message>
        <source>une porte de l&apos;imprimante est ouverte</source>
        <translation>a door of the printer is open</translation>
    </message>
    <message>
        <source>le système d&apos;impression a abandonné le travail</source>
        <translation>the printing system gave up the job</translation>
    </message>
    <message>
        <source>le travail a été annulé sur l&apos;imprimante</source>
        <translation>the job was cancelled at the printer</translation>
    </message>
</context>
<context>
    <name>PrinterQueue</name>
    <message>
        <source>travail annulé</source>
        <translation>job cancelled</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>TApercuForm</name>
    <message>
        <source>Aperçu avant impression</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>Zoom avec la roulette de la souris</source>
        <translation>Zoom with the mouse wheel</translation>
    </message>
    <message>
        <source>Feuille 1 sur %1</source>
        <translation>Sheet 1 of %1</translation>
    </message>
    <message>
        <source>%1 ppp</source>
        <translation>%1 dpi</translation>
    </message>
    <message>
        <source>zoom %1</source>
        <extracomment>%1 the zoom factor, as 1,00</extracomment>
        <translation>zoom %1</translation>
    </message>
</context>
<context>
    <name>TApplication</name>
    <message>
        <source>L&apos;opération en cours a été abandonnée.</source>
        <translation>The operation in progress was abandoned.</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour terminer l&apos;opération.
</source>
        <translation>Not enough memory to finish the operation.
</translation>
    </message>
    <message>
        <source>Une erreur est survenue :
%1
</source>
        <translation>An error occurred:
%1
</translation>
    </message>
    <message>
        <source>Une erreur inattendue est survenue.
</source>
        <translation>An unexpected error occurred.
</translation>
    </message>
</context>
<context>
    <name>TAproposFrame</name>
    <message>
        <source>Préférences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Raccourcis Clavier</source>
        <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
        <source>Sauver les préférences en quittant</source>
        <translation>Save the preferences on quitting</translation>
    </message>
    <message>
        <source>Mode normal (registre)</source>
        <translation>Normal mode (registry)</translation>
    </message>
    <message>
        <source>Mode portable (clé USB)</source>
        <translation>Portable mode (USB stick)</translation>
    </message>
    <message>
        <source>Ne pas enregistrer en quittant</source>
        <translation>Do not save on quitting</translation>
    </message>
    <message>
        <source>Indiquer où les préférences seront conservées pour que vous les retrouviez au prochain démarrage.</source>
        <translation>Choose where the preferences are kept, so that you find them again at the next start.</translation>
    </message>
    <message>
        <source>Dossier pour ouvrir des images</source>
        <translation>Folder to open pictures from</translation>
    </message>
    <message>
        <source>Dossier Préféré</source>
        <translation>Preferred Folder</translation>
    </message>
    <message>
        <source>Editeur d&apos;images</source>
        <translation>Picture editor</translation>
    </message>
    <message>
        <source>Coefficient de correction</source>
        <translation>Correction factor</translation>
    </message>
    <message>
        <source>Fonction</source>
        <translation>Function</translation>
    </message>
    <message>
        <source>Touches</source>
        <translation>Keys</translation>
    </message>
    <message>
        <source>Liste des raccourcis clavier.</source>
        <translation>List of keyboard shortcuts.</translation>
    </message>
    <message>
        <source>Qu&apos;est-ce qu&apos;elle a ma gueule?</source>
        <translation>What&apos;s wrong with my face?</translation>
    </message>
    <message>
        <source>Homepage de %1</source>
        <translation>%1 home page</translation>
    </message>
    <message>
        <source>e-mail de %1</source>
        <translation>E-mail %1</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Quitter le panneau &quot;A propos&quot; pour revenir au programme</source>
        <translation>Leave the &quot;About&quot; panel and go back to the program</translation>
    </message>
    <message>
        <source>%1 a été écrit par %2. Il utilise les bibliothèques %3. Dernière mise à jour le %4.

%1 est fourni tel quel, sans aucune garantie. Il est destiné à un usage personnel et peut être copié et distribué librement, à condition de rester gratuit.

Vous trouverez de l&apos;aide et les mises à jour sur le site de %2. Envoyez-nous vos suggestions par e-mail : chaque message sera lu, mais nous ne pourrons pas répondre à tous.</source>
        <extracomment>%1 the program&apos;s name, %2 its maker, %3 the libraries it uses, %4 the date of its last update.</extracomment>
        <translation>%1 was written by %2. It uses the %3 libraries. Last updated on %4.

%1 is provided as is, without any warranty. It is meant for personal use and may be copied and shared freely, as long as it stays free of charge.

You will find help and updates on the %2 website. Send us your suggestions by e-mail: every message will be read, but we cannot answer them all.</translation>
    </message>
    <message>
        <source>Qt, libjpeg-turbo, libpng et zlib</source>
        <translation>Qt, libjpeg-turbo, libpng and zlib</translation>
    </message>
    <message>
        <source>Dossier Préferré=F7 ou CTRL+N</source>
        <translation>Preferred Folder=F7 or CTRL+N</translation>
    </message>
    <message>
        <source>Ouvrir des fichiers=CTRL+O</source>
        <translation>Open files=CTRL+O</translation>
    </message>
    <message>
        <source>Ouvrir un dossier=CTRL+F</source>
        <translation>Open a folder=CTRL+F</translation>
    </message>
    <message>
        <source>Ouvrir une liste de fichiers=CTRL+U</source>
        <translation>Open a list of files=CTRL+U</translation>
    </message>
    <message>
        <source>Ouvrir tous les fichiers images=Shift+CTRL+F7</source>
        <translation>Open all picture files=Shift+CTRL+F7</translation>
    </message>
    <message>
        <source>Coller=CTRL+V</source>
        <translation>Paste=CTRL+V</translation>
    </message>
    <message>
        <source>Interrompre=Echap</source>
        <translation>Stop=Esc</translation>
    </message>
    <message>
        <source>Enregistrer la liste des fichiers=Shift+CTRL+S</source>
        <translation>Save the list of files=Shift+CTRL+S</translation>
    </message>
    <message>
        <source>Enregistrer l&apos;image=CTRL+S</source>
        <translation>Save the picture=CTRL+S</translation>
    </message>
    <message>
        <source>Copier l&apos;image=CTRL+C</source>
        <translation>Copy the picture=CTRL+C</translation>
    </message>
    <message>
        <source>Dossier Parent=CTRL+D</source>
        <translation>Parent Folder=CTRL+D</translation>
    </message>
    <message>
        <source>Oter de la liste=Suppr</source>
        <translation>Remove from the list=Del</translation>
    </message>
    <message>
        <source>Vider la Liste=Shift+CTRL+Suppr</source>
        <translation>Clear the List=Shift+CTRL+Del</translation>
    </message>
    <message>
        <source>Effacer les fichiers sélectionnés=CTRL+X</source>
        <translation>Remove the selected files=CTRL+X</translation>
    </message>
    <message>
        <source>Supprimer un fichier=Shift+Suppr</source>
        <translation>Delete a file=Shift+Del</translation>
    </message>
    <message>
        <source>Editer une image=F5</source>
        <translation>Edit a picture=F5</translation>
    </message>
    <message>
        <source>Formats de Papier=ALT+P</source>
        <translation>Paper Sizes=ALT+P</translation>
    </message>
    <message>
        <source>Afficher liste (bascule)=F6</source>
        <translation>Show list (toggle)=F6</translation>
    </message>
    <message>
        <source>A propos/Aide=F1</source>
        <translation>About/Help=F1</translation>
    </message>
    <message>
        <source>Quitter=ALT+F4 ou CTRL+Q</source>
        <translation>Quit=ALT+F4 or CTRL+Q</translation>
    </message>
    <message>
        <source>Optimiser l&apos;affichage=F12</source>
        <translation>Best fit=F12</translation>
    </message>
    <message>
        <source>Plein Ecran (bascule)=F11</source>
        <translation>Full Screen (toggle)=F11</translation>
    </message>
    <message>
        <source>Centrer l&apos;aperçu=F9</source>
        <translation>Centre the preview=F9</translation>
    </message>
    <message>
        <source>Afficher Aperçu (bascule)=Espace</source>
        <translation>Show Preview (toggle)=Space</translation>
    </message>
    <message>
        <source>Zoom In=- (clavier numérique)</source>
        <translation>Zoom In=- (numeric keypad)</translation>
    </message>
    <message>
        <source>Zom Out=+ (clavier numérique)</source>
        <translation>Zoom Out=+ (numeric keypad)</translation>
    </message>
    <message>
        <source>Rotation Droite=CTRL+R</source>
        <translation>Rotate Right=CTRL+R</translation>
    </message>
    <message>
        <source>Rotation Gauche=CTRL+L</source>
        <translation>Rotate Left=CTRL+L</translation>
    </message>
    <message>
        <source>Rogner (Bascule)=F2</source>
        <translation>Crop (Toggle)=F2</translation>
    </message>
    <message>
        <source>Changer Aspect=F3</source>
        <translation>Change Aspect=F3</translation>
    </message>
    <message>
        <source>Orientation (bascule)=F4</source>
        <translation>Orientation (toggle)=F4</translation>
    </message>
    <message>
        <source>Propriétés de l&apos;imprimante (bascule)=CTRL+W</source>
        <translation>Printer properties (toggle)=CTRL+W</translation>
    </message>
    <message>
        <source>Imprimer=F8 ou CTRL+P </source>
        <translation>Print=F8 or CTRL+P </translation>
    </message>
    <message>
        <source>Imprimer Tous=CTRL+F8</source>
        <translation>Print All=CTRL+F8</translation>
    </message>
</context>
<context>
    <name>TFichierListbox</name>
    <message>
        <source>%1 fichiers sélectionnés sur %2</source>
        <translation>%1 files selected of %2</translation>
    </message>
    <message>
        <source>Un fichier sélectionné sur %1</source>
        <translation>One file selected of %1</translation>
    </message>
    <message>
        <source>Aucun fichier sélectionné sur %1</source>
        <translation>No file selected of %1</translation>
    </message>
</context>
<context>
    <name>TForm1</name>
    <message>
        <source>Réservé à un usage personnel</source>
        <translation>For personal use only</translation>
    </message>
    <message>
        <source>%1 de %2</source>
        <extracomment>The window&apos;s title: the program&apos;s name, then its maker.</extracomment>
        <translation>%1 by %2</translation>
    </message>
</context>
<context>
    <name>TImageCommands</name>
    <message>
        <source>Voulez-vous vraiment envoyer le fichier %1 à la corbeille ?</source>
        <extracomment>%1 the file&apos;s name</extracomment>
        <translation>Do you really want to move the file %1 to the trash?</translation>
    </message>
    <message>
        <source>Le fichier %1 n&apos;a pas pu être envoyé à la corbeille ; il reste dans la liste.
%2</source>
        <extracomment>%1 the file&apos;s name, %2 why it could not go</extracomment>
        <translation>The file %1 could not be moved to the trash; it stays in the list.
%2</translation>
    </message>
</context>
<context>
    <name>TImprimeFrame</name>
    <message>
        <source>Enregistrer l&apos;image sous...</source>
        <translation>Save the picture as...</translation>
    </message>
    <message>
        <source>Enregistrer l&apos;image courante</source>
        <translation>Save the current picture</translation>
    </message>
    <message>
        <source>Editer dans l&apos;éditeur d&apos;images favori</source>
        <translation>Edit in the preferred picture editor</translation>
    </message>
    <message>
        <source>Ouvrir l&apos;image dans un éditeur d&apos;images<byte value="xd"/>
à définir dans les Préférences.</source>
        <translation>Open the picture in a picture editor<byte value="xd"/>
set in the Preferences.</translation>
    </message>
    <message>
        <source>Supprimer le fichier</source>
        <translation>Delete the file</translation>
    </message>
    <message>
        <source>Formats de papier...</source>
        <translation>Paper sizes...</translation>
    </message>
    <message>
        <source>Ouvrir la page qui permet de gérer<byte value="xd"/>
les formats de papier</source>
        <translation>Open the page where you manage<byte value="xd"/>
the paper sizes</translation>
    </message>
    <message>
        <source>Préférences et A propos...</source>
        <translation>Preferences and About...</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Pleine page</source>
        <translation>Full page</translation>
    </message>
    <message>
        <source>Afficher l&apos;Aperçu (bascule) </source>
        <translation>Show Preview (toggle)</translation>
    </message>
    <message>
        <source>Optimiser l&apos;affichage</source>
        <translation>Best fit</translation>
    </message>
    <message>
        <source>Centrer</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Zoom arrière</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Zoom avant</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Rotation Gauche</source>
        <translation>Rotate Left</translation>
    </message>
    <message>
        <source>Rotation Droite</source>
        <translation>Rotate Right</translation>
    </message>
    <message>
        <source>Imprimer...</source>
        <translation>Print...</translation>
    </message>
    <message>
        <source>Changer l&apos;aspect</source>
        <translation>Change aspect</translation>
    </message>
    <message>
        <source>Rogner (bascule)</source>
        <translation>Crop (toggle)</translation>
    </message>
    <message>
        <source>Orientation (bascule)</source>
        <translation>Orientation (toggle)</translation>
    </message>
    <message>
        <source>Imprimer tout...</source>
        <translation>Print all...</translation>
    </message>
    <message>
        <source>Copier l&apos;image dans le presse-papier</source>
        <translation>Copy the picture to the clipboard</translation>
    </message>
    <message>
        <source>Copier l&apos;image courante dans le presse-papiers</source>
        <translation>Copy the current picture to the clipboard</translation>
    </message>
    <message>
        <source>Vider la Liste</source>
        <translation>Clear the list</translation>
    </message>
    <message>
        <source>Dossier Préféré</source>
        <translation>Preferred Folder</translation>
    </message>
    <message>
        <source>Rotation de l&apos;affichage de 90° vers la gauche.<byte value="xd"/>
Le fichier de l&apos;image est inchangé </source>
        <translation>Turn the view 90° to the left.<byte value="xd"/>
The picture&apos;s file is left unchanged</translation>
    </message>
    <message>
        <source>Rotation de l&apos;affichage de 90° vers la droite.<byte value="xd"/>
Le fichier de l&apos;image est inchangé </source>
        <translation>Turn the view 90° to the right.<byte value="xd"/>
The picture&apos;s file is left unchanged</translation>
    </message>
    <message>
        <source>Ouvrir l&apos;image dans un éditeur d&apos;images<byte value="xd"/>
à définir dans les Préférences</source>
        <translation>Open the picture in a picture editor<byte value="xd"/>
set in the Preferences</translation>
    </message>
    <message>
        <source>Ouvrir tout</source>
        <translation>Open all</translation>
    </message>
    <message>
        <source>Ouvrir une liste </source>
        <translation>Open a list</translation>
    </message>
    <message>
        <source>Enregistrer la liste...</source>
        <translation>Save the list...</translation>
    </message>
    <message>
        <source>Retirer l&apos;image de la liste</source>
        <translation>Remove the picture from the list</translation>
    </message>
    <message>
        <source>Enregistrer l&apos;image</source>
        <translation>Save the picture</translation>
    </message>
    <message>
        <source>fichiers Bitmap (*.bmp)</source>
        <translation>Bitmap files (*.bmp)</translation>
    </message>
    <message>
        <source>tous (*.*)</source>
        <translation>All files (*.*)</translation>
    </message>
    <message>
        <source>Aperçu d&apos;une image collée</source>
        <translation>Preview of a pasted picture</translation>
    </message>
    <message>
        <source>Image collée</source>
        <translation>Pasted picture</translation>
    </message>
    <message>
        <source>Disposition</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>Une photo par feuille</source>
        <translation>One photo per sheet</translation>
    </message>
    <message>
        <source>Grille</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Format fixe</source>
        <translation>Fixed size</translation>
    </message>
    <message>
        <source>Légende : nom du fichier</source>
        <translation>Caption: file name</translation>
    </message>
    <message>
        <source>Personnalisé</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Print size</translation>
    </message>
    <message>
        <source>Colonnes</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>Lignes</source>
        <translation>Rows</translation>
    </message>
    <message>
        <source>Largeur (mm)</source>
        <translation>Width (mm)</translation>
    </message>
    <message>
        <source>Hauteur (mm)</source>
        <translation>Height (mm)</translation>
    </message>
    <message>
        <source>Exemplaires</source>
        <translation>Copies each</translation>
    </message>
    <message>
        <source>Espacement (mm)</source>
        <translation>Spacing (mm)</translation>
    </message>
    <message>
        <source>Remplir la feuille</source>
        <translation>Fill the sheet</translation>
    </message>
    <message>
        <source>Traits de coupe</source>
        <translation>Cut marks</translation>
    </message>
    <message>
        <source>Papier en mm</source>
        <translation>Paper (mm)</translation>
    </message>
    <message>
        <source>Marge en mm</source>
        <translation>Margin (mm)</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Paysage</source>
        <translation>Landscape</translation>
    </message>
    <message>
        <source>Image normale</source>
        <translation>Whole picture</translation>
    </message>
    <message>
        <source>Image rognée</source>
        <translation>Crop to fill</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>forcer 4x3</source>
        <translation>Force 4:3</translation>
    </message>
    <message>
        <source>forcer 16x9</source>
        <translation>Force 16:9</translation>
    </message>
    <message>
        <source>copies:</source>
        <translation>Copies:</translation>
    </message>
    <message>
        <source>Imprimante</source>
        <translation>Printer</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Voir les Propriétés avant l&apos;impression</source>
        <translation>Show properties before printing</translation>
    </message>
    <message>
        <source>Pour avoir des informations sur %1 et %2</source>
        <extracomment>%1 the program&apos;s name, %2 its maker&apos;s</extracomment>
        <translation>Information about %1 and %2</translation>
    </message>
    <message>
        <source>Quitter %1</source>
        <extracomment>%1 the program&apos;s name</extracomment>
        <translation>Quit %1</translation>
    </message>
    <message>
        <source>Aperçu de %1</source>
        <extracomment>%1 the photo&apos;s file name</extracomment>
        <translation>Preview of %1</translation>
    </message>
    <message>
        <source>Afficher la Liste (bascule)</source>
        <translation>Show List (toggle)</translation>
    </message>
</context>
<context>
    <name>TIniPreferencesMan</name>
    <message>
        <source> ; le fichier, illisible au démarrage, est gardé tel quel</source>
        <translation>; the file, unreadable at start-up, is kept as it is</translation>
    </message>
</context>
<context>
    <name>TListFichierMan</name>
    <message>
        <source>Tous fichiers (*.*)|*.*</source>
        <translation>All files (*.*)|*.*</translation>
    </message>
    <message>
        <source>Fichiers texte (*.txt)|*.txt</source>
        <translation>Text files (*.txt)|*.txt</translation>
    </message>
    <message>
        <source>Sauver la playlist sous...</source>
        <translation>Save the playlist as...</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Sélectionnez les fichiers à ouvrir</source>
        <translation>Select the files to open</translation>
    </message>
    <message>
        <source>Sélectionnez la playlist à ouvrir</source>
        <translation>Select the playlist to open</translation>
    </message>
    <message>
        <source>Choisir la playlist préférée</source>
        <translation>Choose the preferred playlist</translation>
    </message>
    <message>
        <source>Sélectionnez un dossier</source>
        <translation>Select a folder</translation>
    </message>
    <message>
        <source>Ouvrir...</source>
        <translation>Open...</translation>
    </message>
    <message>
        <source>Ouvrir des fichiers</source>
        <translation>Open files</translation>
    </message>
    <message>
        <source>Dossier</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>Ouvrir un dossier</source>
        <translation>Open a folder</translation>
    </message>
    <message>
        <source>Playlist</source>
        <translation>Playlist</translation>
    </message>
    <message>
        <source>Ouvrir une playlist</source>
        <translation>Open a playlist</translation>
    </message>
    <message>
        <source>Dossier Préféré</source>
        <translation>Preferred Folder</translation>
    </message>
    <message>
        <source>Ouvrir le dossier préféré</source>
        <translation>Open the preferred folder</translation>
    </message>
    <message>
        <source>Playlist préférée</source>
        <translation>Preferred playlist</translation>
    </message>
    <message>
        <source>Ouvrir la playlist préférée</source>
        <translation>Open the preferred playlist</translation>
    </message>
    <message>
        <source>Coller</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>Coller des fichiers</source>
        <translation>Paste files</translation>
    </message>
    <message>
        <source>Tout</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Ouvrir tous les fichiers</source>
        <translation>Open all files</translation>
    </message>
    <message>
        <source>Vider</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Vider la liste</source>
        <translation>Clear the list</translation>
    </message>
    <message>
        <source>Oter</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Oter les fichiers sélectionnés, sans les détruire</source>
        <translation>Remove the selected files from the list, without deleting them</translation>
    </message>
    <message>
        <source>Interrompre</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Interrompre les opérations en cours</source>
        <translation>Stop what is in progress</translation>
    </message>
    <message>
        <source>Enregistrer sous...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>Enregistrer la liste des fichiers dans un fichier texte</source>
        <translation>Save the list of files to a text file</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Enregistrer la playlist</source>
        <translation>Save the playlist</translation>
    </message>
    <message>
        <source>Dossier parent</source>
        <translation>Parent folder</translation>
    </message>
    <message>
        <source>Ouvrir le dossier parent du fichier sélectionné</source>
        <translation>Open the folder of the selected file</translation>
    </message>
    <message>
        <source>Dossier préféré</source>
        <translation>Preferred folder</translation>
    </message>
    <message>
        <source>Changer le nom du dossier préféré</source>
        <translation>Change the preferred folder</translation>
    </message>
    <message>
        <source>Changer le nom de la playlist préférée</source>
        <translation>Change the preferred playlist</translation>
    </message>
</context>
<context>
    <name>TMorvekPreferences</name>
    <message>
        <source>Les préférences n&apos;ont pas pu être enregistrées.
%1</source>
        <translation>The preferences could not be saved.
%1</translation>
    </message>
    <message>
        <source>Le fichier des préférences n&apos;a pas pu être lu :
%1
Il est gardé tel quel et ne sera pas remplacé ; les réglages par défaut servent pendant cette séance.</source>
        <translation>The preferences file could not be read:
%1
It is kept as it is and will not be replaced; the default settings are used for this session.</translation>
    </message>
    <message>
        <source>Le mode portable est impossible : le dossier du programme (%1) n&apos;accepte pas l&apos;écriture.</source>
        <translation>Portable mode is not possible: the program&apos;s folder (%1) cannot be written to.</translation>
    </message>
    <message>
        <source>Le mode normal est impossible : les préférences n&apos;ont pas pu être écrites.</source>
        <translation>Normal mode is not possible: the preferences could not be written.</translation>
    </message>
    <message>
        <source>%1
%2
Le mode actuel est conservé.</source>
        <extracomment>%1 what could not be done, %2 why.</extracomment>
        <translation>%1
%2
The current mode is kept.</translation>
    </message>
</context>
<context>
    <name>TPapier</name>
    <message>
        <source>Impossible d&apos;ajouter un papier sans titre : tapez un titre dans la première case.</source>
        <translation>A paper cannot be added without a title: type a title in the first box.</translation>
    </message>
    <message>
        <source>Impossible d&apos;ajouter ce papier : son titre ne peut contenir ni « \ » ni « / ».</source>
        <translation>This paper cannot be added: its title cannot hold “\” or “/”.</translation>
    </message>
    <message>
        <source>Impossible d&apos;ajouter ce papier : le titre « %1 » est déjà dans la liste.</source>
        <translation>This paper cannot be added: the title “%1” is already in the list.</translation>
    </message>
    <message>
        <source>Impossible d&apos;ajouter ce papier : la largeur et la hauteur doivent être plus grandes que 0 et plus petites que 10 m (10000 mm).</source>
        <translation>This paper cannot be added: the width and the height must be greater than 0 and less than 10 m (10000 mm).</translation>
    </message>
    <message>
        <source>Impossible d&apos;ajouter un papier car les données sont incorrectes</source>
        <translation>The paper cannot be added because the values are not valid</translation>
    </message>
</context>
<context>
    <name>TPapierFrame</name>
    <message>
        <source>Tapez Suppr pour supprimer le format de papier sélectionné.<byte value="xd"/>
Changez l&apos;ordre des papiers par glisser/déposer.</source>
        <translation>Press Del to delete the selected paper size.<byte value="xd"/>
Change the order of the papers by drag and drop.</translation>
    </message>
    <message>
        <source>Titre</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Indiquez les dimensions en mm:</source>
        <translation>Give the size in mm:</translation>
    </message>
    <message>
        <source>largeur</source>
        <translation>width</translation>
    </message>
    <message>
        <source>hauteur</source>
        <translation>height</translation>
    </message>
    <message>
        <source>Ajouter</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Appliquer</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Erreur</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TPrintJobs</name>
    <message>
        <source>… et %1 autres impressions qui n&apos;ont pas abouti.</source>
        <extracomment>%1 how many more prints failed (2 or more)</extracomment>
        <translation>… and %1 more prints that did not go through.</translation>
    </message>
    <message>
        <source>le travail n&apos;a pas été reçu</source>
        <translation>the job was not received</translation>
    </message>
</context>
<context>
    <name>TPrintState</name>
    <message>
        <source>1 bit</source>
        <translation>1 bit</translation>
    </message>
    <message>
        <source>%1 bits </source>
        <extracomment>%1 the bits of a pixel (4 to 32)</extracomment>
        <translation>%1 bits </translation>
    </message>
    <message>
        <source>imprimée</source>
        <extracomment>put in &quot;elle n&apos;a pas été %2&quot;: the picture was not printed</extracomment>
        <translation>printed</translation>
    </message>
    <message>
        <source>enregistrée</source>
        <extracomment>put in &quot;elle n&apos;a pas été %2&quot;: the picture was not saved</extracomment>
        <translation>saved</translation>
    </message>
    <message>
        <source>copiée</source>
        <extracomment>put in &quot;elle n&apos;a pas été %2&quot;: the picture was not copied</extracomment>
        <translation>copied</translation>
    </message>
    <message>
        <source>L&apos;image %1 n&apos;a pas pu être décodée en pleine résolution (mémoire insuffisante ou fichier abîmé) : elle n&apos;a pas été %2, plutôt qu&apos;une copie agrandie de l&apos;écran.</source>
        <extracomment>%1 the picture&apos;s name, %2 what was not done with it (printed, saved, copied)</extracomment>
        <translation>The picture %1 could not be decoded at full resolution (not enough memory, or a damaged file): rather than being %2 from an enlarged copy of the screen, it was not %2.</translation>
    </message>
    <message>
        <source>L&apos;image %1 n&apos;a pas pu être préparée en pleine résolution telle que l&apos;aperçu la montre (mémoire insuffisante) : elle n&apos;a pas été %2, plutôt que de l&apos;être sans sa rotation ou son format.</source>
        <extracomment>%1 the picture&apos;s name, %2 what was not done with it (printed, saved, copied)</extracomment>
        <translation>The picture %1 could not be prepared at full resolution as the preview shows it (not enough memory): rather than being %2 without its rotation or its aspect, it was not %2.</translation>
    </message>
</context>
<context>
    <name>TRegPreferencesMan</name>
    <message>
        <source>écriture incomplète (disque plein ?)</source>
        <translation>incomplete write (disk full?)</translation>
    </message>
    <message>
        <source>accès refusé</source>
        <translation>access denied</translation>
    </message>
    <message>
        <source>contenu illisible</source>
        <translation>unreadable contents</translation>
    </message>
</context>
<context>
    <name>TSavePrefsForm</name>
    <message>
        <source>&lt;br&gt;&lt;size 10&gt;&lt;i&gt;Voulez-vous enregistrer vos préférences pour pouvoir les retrouver au prochain lancement?&lt;br&gt;&lt;br&gt;Cliquez sur votre choix:&lt;/i&gt;&lt;br&gt;&lt;br&gt;* soit pour les enregistrer dans le registre (mode normal).&lt;br&gt;* soit pour les enregistrer dans un fichier ini (mode portable).&lt;br&gt;* soit pour ne pas les enregistrer. Dans ce cas, elles seront perdues et les valeurs par défaut seront chargées lors du prochain lancement.&lt;br&gt;&lt;/size&gt;</source>
        <translation>&lt;br&gt;&lt;size 10&gt;&lt;i&gt;Do you want to save your preferences so that you find them again the next time you start?&lt;br&gt;&lt;br&gt;Click your choice:&lt;/i&gt;&lt;br&gt;&lt;br&gt;* either to save them in the registry (normal mode).&lt;br&gt;* or to save them in an ini file (portable mode).&lt;br&gt;* or not to save them. They will then be lost, and the default values will be loaded at the next start.&lt;br&gt;&lt;/size&gt;</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Enregistre les préférences dans le registre.
Si un fichier ini existait, il est supprimé.</source>
        <translation>Saves the preferences in the registry.
An ini file, if there was one, is deleted.</translation>
    </message>
    <message>
        <source>Portable</source>
        <translation>Portable</translation>
    </message>
    <message>
        <source>Enregistre les préférences dans un fichier ini.
Efface les valeurs contenues dans le registre.</source>
        <translation>Saves the preferences in an ini file.
Clears the values held in the registry.</translation>
    </message>
    <message>
        <source>Aucun</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Quitte sans enregistrer les préférences.
Si elles existaient dans un fichier ini ou dans le registre,
elles sont effacées.</source>
        <translation>Quits without saving the preferences.
If they were in an ini file or in the registry,
they are deleted.</translation>
    </message>
    <message>
        <source>Enregistrement des préférences de %1</source>
        <translation>Saving the preferences of %1</translation>
    </message>
</context>
<context>
    <name>TSheet</name>
    <message>
        <source>Aucune photo ne tient sur la feuille</source>
        <translation>No photo fits on the sheet</translation>
    </message>
    <message>
        <source>%1 par feuille</source>
        <translation>%1 per sheet</translation>
    </message>
    <message>
        <source>%1 (%2 de moins : bords de l&apos;imprimante)</source>
        <translation>%1 (%2 fewer: printer borders)</translation>
    </message>
    <message>
        <source>Identité 35x45</source>
        <translation>ID photo 35x45</translation>
    </message>
    <message>
        <source>Passeport US 2x2</source>
        <translation>US passport 2x2</translation>
    </message>
</context>
<context>
    <name>TShownImage</name>
    <message>
        <source>Voulez-vous enregistrer d&apos;abord l&apos;image collée?<byte value="xd"/>
Si vous ne le faites pas, elle sera effacée de la mémoire de %1.</source>
        <extracomment>%1 the program&apos;s name</extracomment>
        <translation>Do you want to save the pasted picture first?<byte value="xd"/>
If you do not, it will be cleared from %1&apos;s memory.</translation>
    </message>
</context>
<context>
    <name>TThreadOpen</name>
    <message>
        <source>La liste « %1 » n&apos;a pas été lue : elle dépasse %2 Mo.</source>
        <translation>The list “%1” was not read: it is larger than %2 MB.</translation>
    </message>
</context>
<context>
    <name>TVideFrame</name>
    <message>
        <source><byte value="xd"/>
Glissez par drag &amp; drop<byte value="xd"/>
un ou plusieurs fichiers sur cette fenêtre.<byte value="xd"/>
Seuls les fichiers *. bmp, *.png ou *.jpg<byte value="xd"/>
seront traités, les autres seront ignorés.<byte value="xd"/>
<byte value="xd"/>
Vous pouvez aussi ouvrir des fichiers par la barre<byte value="xd"/>
d&apos;outils ou par le menu contextuel<byte value="xd"/>
via un Clic droit et les coller<byte value="xd"/>
depuis le presse-papier, après les y avoir copiés.<byte value="xd"/>
<byte value="xd"/>
Si plusieurs fichiers sont glissés dans la fenêtre,<byte value="xd"/>
ils apparaîtront dans la liste classés selon l&apos;ordre alphabétique.</source>
        <translation><byte value="xd"/>
Drag and drop<byte value="xd"/>
one or more files onto this window.<byte value="xd"/>
Only *. bmp, *.png or *.jpg files<byte value="xd"/>
will be taken, the others will be ignored.<byte value="xd"/>
<byte value="xd"/>
You can also open files from the toolbar<byte value="xd"/>
or from the context menu<byte value="xd"/>
with a right click, and paste them<byte value="xd"/>
from the clipboard after copying them there.<byte value="xd"/>
<byte value="xd"/>
If several files are dropped on the window,<byte value="xd"/>
they will appear in the list in alphabetical order.</translation>
    </message>
</context>
<context>
    <name>Trash</name>
    <message>
        <source>La corbeille de ce disque, %1, n&apos;est pas un dossier qui vous appartient ; elle n&apos;a pas été utilisée.</source>
        <translation>The trash of this disk, %1, is not a folder of your own; it was not used.</translation>
    </message>
    <message>
        <source>La corbeille n&apos;a pas pu être créée : %1</source>
        <translation>The trash could not be made: %1</translation>
    </message>
    <message>
        <source>Aucune corbeille n&apos;est disponible sur le disque de ce fichier.</source>
        <translation>No trash is available on this file&apos;s disk.</translation>
    </message>
    <message>
        <source>Le fichier n&apos;existe plus.</source>
        <translation>The file no longer exists.</translation>
    </message>
    <message>
        <source>écriture impossible dans la corbeille</source>
        <translation>the trash cannot be written to</translation>
    </message>
    <message>
        <source>La corbeille tient déjà trop de fichiers de ce nom.</source>
        <translation>The trash already holds too many files of this name.</translation>
    </message>
</context>
</TS>

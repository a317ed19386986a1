# The templates of the shell's own pages (load error, page stopped): every file
# of pages/, stored in the binary the way the local assets are (Brotli, checked
# at build time) but in a table of their own, so that no template is served at
# a path of the local asset origin.
vexmor_embed_folder(pages EmbeddedShellPageTemplates shell_page_templates.cpp
                    "Compressing pages/ into the shell's page templates")

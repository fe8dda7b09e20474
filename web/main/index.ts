// Page entry (placeholder until the app controller lands).
document.title = 'Pennyfold';
